// A sound file as the audio system reads one from content/sounds: whatever SDL makes of the
// bytes, a clip that comes back holds what the mixer expects.

#include "FuzzSupport.h"

#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sr;
    static const std::filesystem::path dir = fuzz::scratchDir("wav");
    const std::filesystem::path file = dir / "Fuzz.wav";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::string label = "sounds/Fuzz.wav";
    std::string error;
    const auto clip = AudioClip::loadWav("Fuzz", file, label, error);
    if (!clip) {
        if (error.rfind(label + ": ", 0) != 0) fuzz::broken("a sound refused without naming the file: " + error);
        return 0;
    }
    if (clip->channels() != 1 && clip->channels() != 2)
        fuzz::broken("a sound with " + std::to_string(clip->channels()) + " channels");
    if (clip->frequency() <= 0 || clip->samples() <= 0) fuzz::broken("a sound without a rate or samples");
    if (clip->lengthSeconds() > AudioClip::kMaxLengthSeconds) fuzz::broken("a sound over the length limit");
    const float* s = clip->data();
    for (int i = 0; i < clip->samples() * clip->channels(); ++i) {
        if (!(s[i] >= -1.0f && s[i] <= 1.0f)) fuzz::broken("a sample outside [-1, 1]: " + std::to_string(s[i]));
    }
    return 0;
}
