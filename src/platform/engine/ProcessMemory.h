#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace sr {

// The resident size of this process as the kernel counts it (Linux /proc/self/status), in KiB:
// what is in memory now and the most it has been since the process started or the peak was last
// reset. Tools that watch memory over a long run (the campaign bot's report) use it; nothing in
// the frame does.
struct ResidentMemory {
    std::uint64_t currentKiB = 0;  // VmRSS
    std::uint64_t peakKiB = 0;     // VmHWM
};

// Reads both figures from the text of a /proc/<pid>/status file; none when either line is
// missing or not a number of kB.
std::optional<ResidentMemory> parseResidentMemory(std::string_view statusText);

// This process's figures now; none where the system does not give them.
std::optional<ResidentMemory> residentMemory();

// Starts a new peak: the kernel lowers its high-water mark to the present resident size, so the
// next reading's peak covers only what came after. False where the system does not allow it.
bool resetPeakResidentMemory();

}  // namespace sr
