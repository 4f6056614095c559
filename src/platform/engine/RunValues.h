#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Reflection.h"
#include "platform/engine/Value.h"

namespace sr {

// The few values that live for a whole run and survive scene loads, by "Class.member" name, so
// scripts can set and check them and tests can put them all back with one call.
class RunValues {
public:
    struct Entry {
        std::function<Value()> get;
        std::function<bool(const Value&, std::string&)> set;
    };

    template <class M>
    void add(std::string name, M* storage) {
        entries_[std::move(name)] =
            Entry{[storage] { return Codec<M>::toValue(*storage); },
                  [storage](const Value& v, std::string& err) { return Codec<M>::fromValue(*storage, v, err); }};
    }
    void add(std::string name, Entry entry) { entries_[std::move(name)] = std::move(entry); }
    // Puts a group of values back to their start-of-run state.
    void addReset(std::function<void()> reset) { resets_.push_back(std::move(reset)); }

    const Entry* find(std::string_view name) const;
    std::vector<std::string> names() const;
    // The one reset: every value back to its state at the start of a run.
    void resetAll();

private:
    std::map<std::string, Entry, std::less<>> entries_;
    std::vector<std::function<void()>> resets_;
};

}  // namespace sr
