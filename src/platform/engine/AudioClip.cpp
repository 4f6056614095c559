#include "platform/engine/AudioClip.h"

#include <SDL.h>

#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <utility>

namespace sr {

namespace {

// SDL decodes every WAV encoding it knows (PCM of any width, float, ADPCM, A-law, mu-law) into one
// of these plain layouts; what is left is to widen it to float.
bool toFloat(const Uint8* bytes, Uint32 byteCount, SDL_AudioFormat format, std::vector<float>& out) {
    const int bits = SDL_AUDIO_BITSIZE(format);
    const bool big = SDL_AUDIO_ISBIGENDIAN(format);
    const bool isFloat = SDL_AUDIO_ISFLOAT(format);
    const bool isSigned = SDL_AUDIO_ISSIGNED(format);
    if (isFloat ? bits != 32 : (bits != 8 && bits != 16 && bits != 32)) return false;
    const std::size_t width = static_cast<std::size_t>(bits / 8);
    const std::size_t count = byteCount / width;
    out.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Uint8* p = bytes + i * width;
        std::uint32_t u = 0;
        for (std::size_t b = 0; b < width; ++b) {
            const std::size_t shift = big ? (width - 1 - b) * 8 : b * 8;
            u |= static_cast<std::uint32_t>(p[b]) << shift;
        }
        float v;
        if (isFloat) {
            std::memcpy(&v, &u, sizeof v);
            if (!std::isfinite(v)) v = 0;
        } else if (bits == 8) {
            v = isSigned ? static_cast<float>(static_cast<std::int8_t>(u)) / 128.0f
                         : (static_cast<float>(u) - 128.0f) / 128.0f;
        } else if (bits == 16) {
            v = isSigned ? static_cast<float>(static_cast<std::int16_t>(u)) / 32768.0f
                         : (static_cast<float>(u) - 32768.0f) / 32768.0f;
        } else {
            v = isSigned ? static_cast<float>(static_cast<double>(static_cast<std::int32_t>(u)) / 2147483648.0)
                         : static_cast<float>((static_cast<double>(u) - 2147483648.0) / 2147483648.0);
        }
        out[i] = v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
    }
    return true;
}

// SDL's own message for a file that is not RIFF/WAVE is easy to misread as a damaged WAV, so the
// header is looked at first: "not a WAV file" then means exactly that.
bool hasWavHeader(const std::filesystem::path& file, bool& readable) {
    std::ifstream in(file, std::ios::binary);
    readable = static_cast<bool>(in);
    if (!readable) return false;
    char head[12] = {};
    in.read(head, sizeof head);
    if (in.gcount() != static_cast<std::streamsize>(sizeof head)) return false;
    return (std::memcmp(head, "RIFF", 4) == 0 || std::memcmp(head, "RF64", 4) == 0) &&
           std::memcmp(head + 8, "WAVE", 4) == 0;
}

std::uint64_t littleEndian(const unsigned char* bytes, int count) {
    std::uint64_t v = 0;
    for (int i = count - 1; i >= 0; --i) v = (v << 8) | bytes[i];
    return v;
}

// SDL allocates what a chunk's header claims before it reads the chunk, so a few damaged bytes
// could ask for gigabytes: every chunk up to the samples must fit in the file. An RF64 file gives
// the size of its samples in its ds64 chunk instead.
bool chunksFit(const std::filesystem::path& file, std::string& problem) {
    std::error_code ec;
    const std::uint64_t size = std::filesystem::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    if (ec || !in) return true;  // SDL explains what it cannot read
    unsigned char head[12] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    const bool rf64 = std::memcmp(head, "RF64", 4) == 0;
    std::uint64_t ds64DataSize = 0;
    for (std::uint64_t at = sizeof head; at + 8 <= size;) {
        unsigned char chunk[8] = {};
        in.seekg(static_cast<std::streamoff>(at));
        in.read(reinterpret_cast<char*>(chunk), sizeof chunk);
        if (!in) return true;
        std::uint64_t length = littleEndian(chunk + 4, 4);
        const bool samples = std::memcmp(chunk, "data", 4) == 0;
        if (rf64 && std::memcmp(chunk, "ds64", 4) == 0 && length >= 16) {
            unsigned char sizes[16] = {};
            in.read(reinterpret_cast<char*>(sizes), sizeof sizes);
            if (in) ds64DataSize = littleEndian(sizes + 8, 8);
        }
        if (rf64 && samples && length == 0xFFFFFFFFu) length = ds64DataSize;
        const std::uint64_t room = size - at - 8;
        if (length > room) {
            problem = "a chunk at byte " + std::to_string(at) + " claims " + std::to_string(length) +
                      " bytes, the file holds " + std::to_string(room) + " after its header";
            return false;
        }
        if (samples) break;  // SDL reads up to the first samples and no further
        at += 8 + length + (length & 1);
    }
    return true;
}

// "600 s", "600.001 s": enough digits to see why a file just over the limit is refused.
std::string trimmedSeconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", s);
    std::string out = buf;
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
    return out + " s";
}

}  // namespace

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<float> interleaved)
    : name_(std::move(name)),
      frequency_(frequency),
      channels_(channels),
      samples_(static_cast<int>(interleaved.size() / static_cast<std::size_t>(channels))),
      data_(std::move(interleaved)) {}

std::shared_ptr<const AudioClip> AudioClip::fromSamples(std::string name, int frequency, int channels,
                                                        std::vector<float> interleaved) {
    assert(frequency > 0 && (channels == 1 || channels == 2));
    assert(!interleaved.empty() && interleaved.size() % static_cast<std::size_t>(channels) == 0);
    return std::shared_ptr<const AudioClip>(
        new AudioClip(std::move(name), frequency, channels, std::move(interleaved)));
}

std::shared_ptr<const AudioClip> AudioClip::loadWav(std::string name, const std::filesystem::path& file,
                                                    const std::string& label, std::string& error) {
    bool readable = false;
    if (!hasWavHeader(file, readable)) {
        error = label + (readable ? ": not a WAV file (no RIFF/WAVE header)" : ": cannot read the file");
        return nullptr;
    }
    if (std::string problem; !chunksFit(file, problem)) {
        error = label + ": unsupported or damaged WAV data (" + problem + ")";
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
    if (!rw) {
        error = label + ": cannot read the file (" + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_AudioSpec wav;
    SDL_zero(wav);
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    SDL_ClearError();
    if (!SDL_LoadWAV_RW(rw, 1, &wav, &buffer, &length)) {
        const std::string why = SDL_GetError();
        error = label + ": unsupported or damaged WAV data (" + (why.empty() ? "no reason given" : why) + ")";
        return nullptr;
    }
    std::vector<float> samples;
    const bool converted = toFloat(buffer, length, wav.format, samples);
    SDL_FreeWAV(buffer);
    if (!converted) {
        char fmt[16];
        std::snprintf(fmt, sizeof fmt, "0x%04x", static_cast<unsigned>(wav.format));
        error = label + ": unsupported format (sample layout " + fmt + ")";
        return nullptr;
    }
    if (wav.channels != 1 && wav.channels != 2) {
        error = label + ": unsupported format (" + std::to_string(wav.channels) + " channels; mono or stereo only)";
        return nullptr;
    }
    if (wav.freq <= 0) {
        error = label + ": unsupported format (sample rate " + std::to_string(wav.freq) + ")";
        return nullptr;
    }
    const std::size_t frames = samples.size() / wav.channels;
    if (frames == 0) {
        error = label + ": empty (no samples)";
        return nullptr;
    }
    const double lengthSeconds = static_cast<double>(frames) / wav.freq;
    if (lengthSeconds > kMaxLengthSeconds) {
        error = label + ": too long (" + trimmedSeconds(lengthSeconds) + "; at most " +
                trimmedSeconds(kMaxLengthSeconds) + ")";
        return nullptr;
    }
    samples.resize(frames * wav.channels);  // a torn last frame is dropped
    return std::shared_ptr<const AudioClip>(new AudioClip(std::move(name), wav.freq, wav.channels, std::move(samples)));
}

}  // namespace sr
