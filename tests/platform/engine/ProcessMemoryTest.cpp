#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstring>
#include <memory>
#include <optional>

#include "platform/engine/ProcessMemory.h"

namespace sr::test {
namespace {

TEST(ProcessMemory, ReadsTheResidentAndPeakLinesOfAStatusFile) {
    struct Case {
        const char* name;
        const char* text;
        std::optional<ResidentMemory> expected;
    };
    const Case cases[] = {
        {"both lines among others",
         "Name:\tstrongroom\nVmPeak:\t  900 kB\nVmHWM:\t   50312 kB\nVmRSS:\t   44752 kB\nThreads:\t1\n",
         ResidentMemory{44752, 50312}},
        {"the first line of the file", "VmRSS:\t1 kB\nVmHWM:\t2 kB", ResidentMemory{1, 2}},
        {"a key only as the end of another is not it",
         "XVmRSS:\t5 kB\nVmHWM:\t7 kB\nVmRSS:\t6 kB\n",
         ResidentMemory{6, 7}},
        {"no peak line", "VmRSS:\t44752 kB\n", std::nullopt},
        {"no resident line", "VmHWM:\t44752 kB\n", std::nullopt},
        {"not a number", "VmRSS:\tlots kB\nVmHWM:\t2 kB\n", std::nullopt},
        {"another unit", "VmRSS:\t3 MB\nVmHWM:\t2 kB\n", std::nullopt},
        {"nothing after the key", "VmRSS:\nVmHWM:\t2 kB\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = parseResidentMemory(c.text);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (!got) continue;
        EXPECT_EQ(got->currentKiB, c.expected->currentKiB);
        EXPECT_EQ(got->peakKiB, c.expected->peakKiB);
    }
}

#ifdef __linux__
// The live figures: touching 64 MiB raises the peak by about that much, and once the block is
// gone a reset brings the peak back down to what is resident.
TEST(ProcessMemory, ThePeakFollowsAnAllocationAndFallsBackOnAReset) {
    constexpr std::size_t kBlock = 64u << 20;
    const auto before = residentMemory();
    ASSERT_TRUE(before);
    EXPECT_GE(before->peakKiB, before->currentKiB);
    {
        // Straight from the kernel and straight back: an allocator may keep freed pages (the
        // sanitizers' quarantine does), and this is about the kernel's counting.
        void* block = ::mmap(nullptr, kBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(block, MAP_FAILED);
        std::memset(block, 1, kBlock);
        const auto during = residentMemory();
        ::munmap(block, kBlock);
        ASSERT_TRUE(during);
        EXPECT_GE(during->peakKiB, before->currentKiB + (kBlock >> 10) * 9 / 10);
    }
    if (!resetPeakResidentMemory()) GTEST_SKIP() << "this system does not let the peak be reset";
    const auto after = residentMemory();
    ASSERT_TRUE(after);
    EXPECT_LT(after->peakKiB, before->currentKiB + (kBlock >> 10) / 2) << "the block's pages were still counted";
}
#endif

}  // namespace
}  // namespace sr::test
