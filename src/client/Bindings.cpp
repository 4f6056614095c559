/*
 * Maps keys to the actions of a shared, immutable table, and moves that mapping to and from JSON
 * text and a file. The key lists run parallel to the table, so an operation finds an action's
 * index in the table and uses the same index for its keys. Changing a binding first takes the key
 * from whichever list holds it, which keeps each key with one action. Text is read into a second
 * object that replaces this one only once all of it has passed. A new table has to be put in use
 * before the objects meant to follow it are made.
 */
#include "client/Bindings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "client/ConfigFile.h"
#include "platform/engine/ContentFile.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"

namespace sr::client {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The table in use, shared by every Bindings made while it is.
std::shared_ptr<const std::vector<ActionDef>>& currentTable() {
    static std::shared_ptr<const std::vector<ActionDef>> table =
        std::make_shared<const std::vector<ActionDef>>(builtinActions());
    return table;
}

}  // namespace

const std::vector<ActionDef>& Bindings::actions() { return *currentTable(); }

// Swaps the shared pointer and leaves the old vector alone, so a Bindings made earlier keeps its
// table alive. A reference from actions() or a pointer from findAction() holds nothing, so it
// should not be kept across this call.
void Bindings::useActions(std::vector<ActionDef> table) {
    currentTable() = std::make_shared<const std::vector<ActionDef>>(std::move(table));
}

const ActionDef* Bindings::findAction(std::string_view name) {
    for (const ActionDef& a : actions()) {
        if (a.name == name) return &a;
    }
    return nullptr;
}

std::filesystem::path Bindings::defaultFile() { return configFolder() / "bindings.json"; }

// Searching backwards from position 0 can match only at the very start, which makes this a prefix
// test.
bool Bindings::isControllerKey(std::string_view key) { return key.rfind("joystick", 0) == 0; }

// Asks the table in use, not any player's bindings: a key that was moved to another action is
// still a default key.
bool Bindings::isDefaultKey(std::string_view key) {
    const std::string k = lower(key);
    for (const ActionDef& a : actions()) {
        if (std::find(a.defaults.begin(), a.defaults.end(), k) != a.defaults.end()) return true;
    }
    return false;
}

Bindings::Bindings() : Bindings(currentTable()) {}

// The table must be in place before the reset, which takes the key lists from it.
Bindings::Bindings(Table table) : table_(std::move(table)) { resetToDefaults(); }

const ActionDef* Bindings::action(std::string_view name) const {
    for (const ActionDef& a : *table_) {
        if (a.name == name) return &a;
    }
    return nullptr;
}

// Gives keys_ exactly one list per action in table order, which the index lookups below rely on.
// Invert Y is left as it is.
void Bindings::resetToDefaults() {
    keys_.clear();
    for (const ActionDef& a : *table_) keys_.push_back(a.defaults);
    sensitivity_ = 1.0f;
}

// The result is a reference, so an unknown action needs an empty list that outlives the call. For
// a known one it refers to the live list, which a later bind or reset changes; copy it if the old
// keys are needed.
const std::vector<std::string>& Bindings::keys(std::string_view action) const {
    static const std::vector<std::string> none;
    const auto& all = *table_;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].name == action) return keys_[i];
    }
    return none;
}

// The first match is the only one, since a key sits in one action's list at most.
const ActionDef* Bindings::actionOf(std::string_view key) const {
    const std::string k = lower(key);
    const auto& all = *table_;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (std::find(keys_[i].begin(), keys_[i].end(), k) != keys_[i].end()) return &all[i];
    }
    return nullptr;
}

// The key and the action are both checked before any list is touched, so false means that nothing
// has changed.
bool Bindings::bind(std::string_view action, std::string_view key) {
    const std::string k = lower(key);
    if (!Input::isDeviceKey(k)) return false;
    const auto& all = *table_;
    std::size_t at = all.size();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].name == action) at = i;
    }
    if (at == all.size()) return false;
    // The action's own list is searched too, so binding a key it already holds does not list it
    // twice.
    for (auto& list : keys_) list.erase(std::remove(list.begin(), list.end(), k), list.end());
    // A new key replaces the action's keys of its own kind: binding a key leaves the
    // controller's button in place, and the other way round.
    std::vector<std::string>& mine = keys_[at];
    mine.erase(std::remove_if(mine.begin(),
                              mine.end(),
                              [&](const std::string& old) { return isControllerKey(old) == isControllerKey(k); }),
               mine.end());
    // With "f" and "joystick button 0" held, binding "g" has removed "f" by now and leaves
    // "joystick button 0", "g".
    mine.push_back(k);
    return true;
}

const ActionDef* Bindings::holderBesides(std::string_view action, std::string_view key) const {
    const ActionDef* holder = actionOf(key);
    return holder && holder->name != action ? holder : nullptr;
}

std::vector<std::string> Bindings::keysOfKind(std::string_view action, std::string_view key) const {
    std::vector<std::string> out;
    for (const std::string& k : keys(action)) {
        if (isControllerKey(k) == isControllerKey(key)) out.push_back(k);
    }
    return out;
}

// The holder and the keys to be given up must be looked up before bind, which erases both from the
// lists. If Jump has "f" and Fire has "g", giving "g" to Jump records "f" and Fire, bind leaves
// Fire empty, and Fire then receives "f". If Jump had no key of that kind, Fire gets nothing back.
bool Bindings::swap(std::string_view action, std::string_view key) {
    const ActionDef* holder = holderBesides(action, key);
    const std::vector<std::string> givenUp = keysOfKind(action, key);
    const std::string other = holder ? holder->name : std::string();
    if (!bind(action, key)) return false;
    if (other.empty()) return true;
    const auto& all = *table_;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].name == other) keys_[i].insert(keys_[i].end(), givenUp.begin(), givenUp.end());
    }
    return true;
}

void Bindings::setMouseSensitivity(float s) {
    // std::clamp would let a NaN through. Infinities are ignored as well and not clamped, so the
    // previous value stays.
    if (!std::isfinite(s)) return;
    sensitivity_ = std::clamp(s, kMinSensitivity, kMaxSensitivity);
}

std::string Bindings::toJson() const {
    // The ordered variant keeps the order of insertion, so actions are written in table order; the
    // plain json type would sort them by name.
    nlohmann::ordered_json doc;
    // Rounds to hundredths: 1.237 becomes 124 / 100.
    doc["mouseSensitivity"] = std::round(sensitivity_ * 100.0f) / 100.0f;
    nlohmann::ordered_json table = nlohmann::ordered_json::object();
    const auto& all = *table_;
    for (std::size_t i = 0; i < all.size(); ++i) table[all[i].name] = keys_[i];
    doc["actions"] = table;
    return doc.dump(2) + "\n";
}

bool Bindings::fromJson(const std::string& text, const std::string& label, std::string& error) {
    nlohmann::json doc;
    // Syntax errors, numbers too large for a double and nesting past the limit alike.
    if (std::string message; !parseJsonText(text, doc, message)) {
        error = label + ": not valid JSON (" + message + ")";
        return false;
    }
    if (!doc.is_object()) {
        error = label + ": expected an object with \"mouseSensitivity\" and \"actions\"";
        return false;
    }
    // Starts from the defaults of this object's own table, so whatever the text leaves out goes to
    // its default and not to its present value. The table in use may be another one by now, and
    // its indexes need not match.
    Bindings next(table_);
    for (const auto& [key, value] : doc.items()) {
        if (key == "mouseSensitivity") {
            if (!value.is_number()) {
                error = label + ": \"mouseSensitivity\" must be a number";
                return false;
            }
            // A number out of range is clamped, not refused: 50 becomes 10.
            next.setMouseSensitivity(value.get<float>());
        } else if (key == "actions") {
            if (!value.is_object()) {
                error = label + ": \"actions\" must be an object of action -> list of keys";
                return false;
            }
            // Cleared first, so keys given here win over defaults of actions the file leaves out.
            std::vector<std::pair<std::string, std::vector<std::string>>> given;
            std::map<std::string, std::string> ownerOf;  // key -> the action the file gives it to
            for (const auto& [action, list] : value.items()) {
                const std::string where = label + ": actions.\"" + Log::printable(action) + "\"";
                // `this->` is required, as the loop variable of the same name hides the member
                // function.
                if (!this->action(action)) {
                    error = where + ": no such action";
                    return false;
                }
                if (!list.is_array()) {
                    error = where + ": expected a list of key names";
                    return false;
                }
                std::vector<std::string> keys;
                for (std::size_t i = 0; i < list.size(); ++i) {
                    if (!list[i].is_string() || !Input::isDeviceKey(list[i].get<std::string>())) {
                        error = where + "[" + std::to_string(i) + "]: " + jsonExcerpt(list[i]) + " is not a key name";
                        return false;
                    }
                    const std::string k = lower(list[i].get<std::string>());
                    // A key does one job; which of two the player meant is not ours to guess.
                    if (auto [it, fresh] = ownerOf.emplace(k, action); !fresh) {
                        if (it->second == action) continue;  // listed twice for one action
                        error = where + "[" + std::to_string(i) + "]: \"" + k + "\" is already the key of \"" +
                                it->second + "\"";
                        return false;
                    }
                    keys.push_back(k);
                }
                given.emplace_back(action, std::move(keys));
            }
            // All given keys are stripped before any list is assigned; doing both in one pass
            // could strip a key that was just assigned. If Fire has "f" by default and the file
            // says only that Jump has "f", Fire ends up without it and Jump with "f" alone.
            for (auto& [action, keys] : given) {
                for (const std::string& k : keys) {
                    for (auto& l : next.keys_) l.erase(std::remove(l.begin(), l.end(), k), l.end());
                }
            }
            const auto& all = *table_;
            // The whole list is replaced, keyboard and controller keys alike, so an empty list in
            // the file leaves the action with no key.
            for (auto& [action, keys] : given) {
                for (std::size_t i = 0; i < all.size(); ++i) {
                    if (all[i].name == action) next.keys_[i] = keys;
                }
            }
        } else {
            error = label + ": unknown entry \"" + Log::printable(key) + "\"";
            return false;
        }
    }
    // Invert Y is a setting of the settings file, not of this one: the table leaves it alone.
    next.invertY_ = invertY_;
    *this = std::move(next);
    return true;
}

bool Bindings::load(const std::filesystem::path& file, Log& log) {
    std::string text, error;
    switch (readConfigFile(file, "a file of bindings", text, error)) {
        // Nothing is reset here: a missing file counts as success and the object keeps what it
        // held before the call.
        case ConfigRead::Missing: return true;
        case ConfigRead::Read:
            if (fromJson(text, file.string(), error)) return true;
            break;
        case ConfigRead::Unreadable: break;
    }
    // A failed fromJson leaves the object unchanged, and it may hold earlier bindings, so the
    // defaults have to be restored explicitly.
    resetToDefaults();
    std::string why;
    // An empty path means the file could not be set aside; `why` then carries the reason,
    // separately from the reading error that is logged with it.
    const std::filesystem::path aside = setConfigFileAside(file, why);
    if (aside.empty()) {
        log.error(error + "; using the default bindings (could not set the file aside: " + why + ")");
    } else {
        log.error(error + "; using the default bindings, the file is kept as " + aside.string());
    }
    return false;
}

bool Bindings::save(const std::filesystem::path& file, Log& log) const {
    std::string error;
    if (writeConfigFile(file, toJson(), "the bindings", error)) return true;
    log.error(error);
    return false;
}

}  // namespace sr::client
