/*
 * Looks up and lists run values by name, and resets them by running the registered callbacks in
 * the order they were added.
 */
#include "platform/engine/RunValues.h"

namespace sr {

const RunValues::Entry* RunValues::find(std::string_view name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
}

std::vector<std::string> RunValues::names() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : entries_) out.push_back(k);
    return out;
}

void RunValues::resetAll() {
    for (auto& r : resets_) r();
}

}  // namespace sr
