/*
 * Measures a mission's peak memory, taking the system's own peak after a successful reset and the
 * highest sampled size otherwise.
 */
#include "app/autoplay/MissionMemory.h"

#include <algorithm>

#include "platform/engine/ProcessMemory.h"

namespace sr::app::autoplay {

void MissionMemory::begin() {
    sampledPeakKiB_ = 0;
    sampling_ = !resetPeakResidentMemory();
    // A first sample at once gives a figure even before any frame is stepped.
    if (sampling_) sampleNow();
}

void MissionMemory::sampleNow() {
    if (const auto m = residentMemory()) sampledPeakKiB_ = std::max(sampledPeakKiB_, m->currentKiB);
}

std::uint64_t MissionMemory::peakKiB() const {
    if (sampling_) return sampledPeakKiB_;
    const auto m = residentMemory();
    return m ? m->peakKiB : 0;
}

}  // namespace sr::app::autoplay
