#pragma once

#include <cstdint>

namespace sr::app::autoplay {

// The peak resident size of the process over one mission, for the campaign's memory report: a
// mission that leaves something behind shows as a later mission's peak above an earlier one's.
// Where the kernel lets the peak be reset, each mission starts a new one; otherwise the resident
// size is sampled every frame the bot steps.
class MissionMemory {
public:
    void begin();
    // Called every frame; costs nothing while the kernel keeps the peak.
    void sample() {
        if (sampling_) sampleNow();
    }
    // The peak since begin(), in KiB; 0 where the system gives no figures.
    std::uint64_t peakKiB() const;

private:
    void sampleNow();

    bool sampling_ = false;
    std::uint64_t sampledPeakKiB_ = 0;
};

}  // namespace sr::app::autoplay
