/*
 * Reads the process's present and peak resident size out of the kernel's status text, and restarts
 * the peak through a second proc file; failure comes back as an empty optional or false.
 */
#include "platform/engine/ProcessMemory.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <string>

namespace sr {

namespace {

// "VmRSS:\t   44752 kB": the number after the key, when the line says kB.
std::optional<std::uint64_t> kibOf(std::string_view text, std::string_view key) {
    std::size_t at = 0;
    while ((at = text.find(key, at)) != std::string_view::npos) {
        // A key counts only at the start of a line; the same text further along a line is skipped
        // and the search goes on.
        if (at == 0 || text[at - 1] == '\n') break;
        at += key.size();
    }
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view rest = text.substr(at + key.size());
    rest = rest.substr(0, rest.find('\n'));
    const std::size_t digits = rest.find_first_not_of(" \t");
    if (digits == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(digits);
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    // A minus sign, a missing number or one too large for 64 bits all end here.
    if (ec != std::errc() || end == rest.data()) return std::nullopt;
    std::string_view unit(end, static_cast<std::size_t>(rest.data() + rest.size() - end));
    const std::size_t u = unit.find_first_not_of(" \t");
    if (u == std::string_view::npos || unit.substr(u, 2) != "kB") return std::nullopt;
    return value;
}

}  // namespace

std::optional<ResidentMemory> parseResidentMemory(std::string_view statusText) {
    const auto current = kibOf(statusText, "VmRSS:");
    const auto peak = kibOf(statusText, "VmHWM:");
    if (!current || !peak) return std::nullopt;
    return ResidentMemory{*current, *peak};
}

std::optional<ResidentMemory> residentMemory() {
    std::ifstream in("/proc/self/status");
    if (!in) return std::nullopt;
    // Proc files report a size of 0, so the text is read until it ends.
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return parseResidentMemory(text);
}

bool resetPeakResidentMemory() {
    // "5" clears the peak resident size alone (the other values touch page flags).
    std::ofstream out("/proc/self/clear_refs");
    if (!out) return false;
    out << "5";
    // The write sits in the stream's buffer until flushed; without this, a refusal by the kernel
    // would come after the result was taken.
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace sr
