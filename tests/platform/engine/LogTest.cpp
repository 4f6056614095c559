// Values from outside as the log quotes them: short ones whole, long ones cut with their length,
// never a control byte that could split or forge a line.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Log.h"

namespace {

TEST(LogPrintable, KeepsShortValuesAndCutsLongOnesWithTheirLength) {
    const std::string megabytes(20'000'000, 'k');
    const struct {
        const char* name;
        std::string text;
        std::string shown;
    } cases[] = {
        {"short, whole", "left shift", "left shift"},
        {"exactly the limit, whole", std::string(80, 'a'), std::string(80, 'a')},
        {"one past the limit", std::string(81, 'a'), std::string(80, 'a') + "\u2026 (81 bytes)"},
        {"twenty megabytes", megabytes, std::string(80, 'k') + "\u2026 (20000000 bytes)"},
        {"control bytes escaped", "w\nforged line\x7f", "w\\x0aforged line\\x7f"},
        // A two-byte letter across the cut is left out whole rather than split.
        {"UTF-8 kept whole", std::string(79, 'a') + "\xc3\xa9" + "b", std::string(79, 'a') + "\u2026 (82 bytes)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sr::Log::printable(c.text), c.shown) << c.name;
    }
    EXPECT_EQ(sr::Log::printable("abcdef", 3), "abc\u2026 (6 bytes)");
}

}  // namespace
