#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace sr {

// A sound from content/sounds/NAME.wav, decoded once into the one format the mixer reads:
// interleaved 32-bit floats in [-1, 1], mono or stereo, at the file's own rate. Resampling to the
// output rate happens while mixing, where pitch changes the rate anyway.
class AudioClip {
public:
    // Anything longer is a content mistake (a music file exported wrongly, a stray recording):
    // decoded as float stereo at 48 kHz, ten minutes is already 230 MB.
    static constexpr double kMaxLengthSeconds = 600.0;

    // Reads and checks a WAV file. On failure: null, with `error` as "LABEL: what is wrong".
    // `label` is how content names the file ("sounds/gunshot.wav").
    static std::shared_ptr<const AudioClip> loadWav(std::string name, const std::filesystem::path& file,
                                                    const std::string& label, std::string& error);

    // A clip from samples already in the internal format (generated sounds, tests, benchmarks).
    // `interleaved` holds frames x channels floats. Programmer mistakes (no frames, a channel
    // count other than 1 or 2, a rate of 0) assert.
    static std::shared_ptr<const AudioClip> fromSamples(std::string name, int frequency, int channels,
                                                        std::vector<float> interleaved);

    const std::string& name() const { return name_; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    // Sample frames: one value per channel each.
    int samples() const { return samples_; }
    float length() const { return static_cast<float>(lengthSeconds()); }
    double lengthSeconds() const { return static_cast<double>(samples_) / frequency_; }
    const float* data() const { return data_.data(); }

private:
    AudioClip(std::string name, int frequency, int channels, std::vector<float> interleaved);

    std::string name_;
    int frequency_;
    int channels_;
    int samples_;
    std::vector<float> data_;
};

}  // namespace sr
