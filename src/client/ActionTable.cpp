/*
 * Turns the "actions" section of a parsed JSON document into a list of ActionDef, and builds the
 * same kind of list once from the JSON text compiled into the client. One ActionReader serves a
 * whole document: it is called entry by entry in list order, and the names and default keys it has
 * collected so far are what expose duplicates between entries. The first fault writes the error
 * text and ends the reading. The caller's list is replaced only after the last entry has passed.
 */
#include "client/ActionTable.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <map>
#include <set>

#include "client/ContentDefaults.h"
#include "platform/engine/ContentFile.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"

namespace sr::client {

namespace {

// The analog triggers an action may be pressed by: the pad's sticks and cross have jobs of
// their own in the engine's map.
constexpr const char* kTriggers[] = {"left trigger", "right trigger"};

// The cast to unsigned char matters: std::tolower is undefined for negative values, which bytes
// above 127 give where char is signed.
std::string lowerName(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Reads one action; false with `error` at the first fault.
class ActionReader {
public:
    // Both arguments are kept as references, so they must outlive the reader.
    ActionReader(const std::string& label, std::string& error) : label_(label), error_(error) {}

    // `out` must be a fresh ActionDef, because a sign of 0, an empty target and empty lists are
    // read below as "not given". After a failure `out` is half filled and the entry's name and
    // keys may already be registered, so the reader is not to be used further.
    bool read(const nlohmann::json& e, std::size_t index, ActionDef& out) {
        place_ = "actions[" + std::to_string(index) + "]";
        if (!e.is_object()) return fail("", "expected an object with \"name\" and \"keys\", got " + jsonExcerpt(e));
        if (!e.contains("name") || !e["name"].is_string() || e["name"].get<std::string>().empty()) {
            return fail(".name", "expected the action's name");
        }
        out.name = e["name"].get<std::string>();
        // The third entry is "actions[2]" in errors up to here and "actions[2] (Jump)" from here
        // on.
        place_ += " (" + Log::printable(out.name) + ")";
        // Names are compared exactly, so "Jump" and "jump" count as two actions; keys and triggers
        // are compared in lower case.
        if (!names_.insert(out.name).second) return fail(".name", "a second action of this name");

        // Counts the entries that choose a kind: a button together with an axis gives 2, neither
        // of them nor operations gives 0, and both are refused after the loop. Checks that depend
        // on several entries wait until then, since the loop's order is that of the JSON object
        // and not of the checks.
        int kinds = 0;
        for (const auto& [key, value] : e.items()) {
            if (key == "name") continue;
            if (key == "button" || key == "axis") {
                ++kinds;
                if (!value.is_string() || value.get<std::string>().empty()) {
                    return fail("." + key, "expected the name of an input " + key);
                }
                out.kind = key == "button" ? ActionKind::Button : ActionKind::Axis;
                out.target = value.get<std::string>();
            } else if (key == "sign") {
                // Only 1 and -1 get through, so a sign that is still 0 after the loop can only
                // mean that the entry was absent.
                if (!value.is_number() || (value.get<double>() != 1 && value.get<double>() != -1)) {
                    return fail(".sign", "expected 1 or -1, got " + jsonExcerpt(value));
                }
                out.sign = value.get<float>();
            } else if (key == "operations") {
                ++kinds;
                if (!readOperations(value, out)) return false;
            } else if (key == "keys") {
                if (!readKeys(value, out)) return false;
            } else if (key == "triggers") {
                if (!readTriggers(value, out)) return false;
            } else {
                return fail("",
                            "unknown entry \"" + Log::printable(key) +
                                "\" (name, button, axis, sign, operations, keys, triggers)");
            }
        }
        if (kinds != 1) return fail("", "expected one of \"button\", \"axis\" or \"operations\"");
        if (!e.contains("keys")) return fail(".keys", "missing (an empty list for an action without keys)");
        if (out.kind == ActionKind::Axis && out.sign == 0) return fail(".sign", "missing (1 or -1)");
        if (out.kind != ActionKind::Axis && e.contains("sign")) return fail(".sign", "only an axis has a sign");
        return true;
    }

private:
    // Returns false in every case, so that a check can report and leave in one statement. `where`
    // is appended directly to the place and so brings its own dot or bracket; it is empty when the
    // fault concerns the entry as a whole.
    bool fail(const std::string& where, const std::string& message) {
        error_ = label_ + ": " + place_ + where + ": " + message;
        return false;
    }

    // Appends to `into` without clearing it, and names before a faulty one stay there. `what`
    // carries its article: "a key" gives "expected a key name". An empty list passes.
    bool readNames(const nlohmann::json& list, const std::string& where, const char* what,
                   std::vector<std::string>& into) {
        if (!list.is_array()) return fail(where, std::string("expected a list of ") + what + " names");
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!list[i].is_string() || list[i].get<std::string>().empty()) {
                return fail(where + "[" + std::to_string(i) + "]",
                            std::string("expected ") + what + " name, got " + jsonExcerpt(list[i]));
            }
            into.push_back(list[i].get<std::string>());
        }
        return true;
    }

    bool readOperations(const nlohmann::json& ops, ActionDef& out) {
        out.kind = ActionKind::Operation;
        if (!ops.is_object()) {
            return fail(".operations", "expected {\"component\": ..., \"down\": [...], \"up\": [...]}");
        }
        for (const auto& [key, value] : ops.items()) {
            if (key == "component") {
                if (!value.is_string() || value.get<std::string>().empty()) {
                    return fail(".operations.component", "expected a component name");
                }
                out.target = value.get<std::string>();
            } else if (key == "down" || key == "up") {
                if (!readNames(value, ".operations." + key, "an operation", key == "down" ? out.downOps : out.upOps)) {
                    return false;
                }
            } else {
                return fail(".operations", "unknown entry \"" + Log::printable(key) + "\" (component, down, up)");
            }
        }
        // A target left by a "button" or "axis" entry would satisfy this check too, but such an
        // action has two kinds and is refused at the end of read().
        if (out.target.empty()) return fail(".operations.component", "missing");
        // One of the two lists may be empty: an action that only calls something on release is
        // valid.
        if (out.downOps.empty() && out.upOps.empty()) return fail(".operations", "no operation to call");
        return true;
    }

    bool readKeys(const nlohmann::json& list, ActionDef& out) {
        std::vector<std::string> keys;
        if (!readNames(list, ".keys", "a key", keys)) return false;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const std::string where = ".keys[" + std::to_string(i) + "]";
            if (!Input::isDeviceKey(keys[i])) return fail(where, "no key named \"" + Log::printable(keys[i]) + "\"");
            // The lower-case form is the one registered and stored, because Bindings lowers a key
            // before it searches the defaults. The register spans all actions of the document, and
            // a key repeated within one action is refused as well.
            const std::string k = lowerName(keys[i]);
            // A key does one job: two actions by default on one key would both fire.
            if (auto [it, fresh] = ownerOf_.emplace(k, out.name); !fresh) {
                return fail(where, "\"" + k + "\" is already the key of \"" + Log::printable(it->second) + "\"");
            }
            out.defaults.push_back(k);
        }
        return true;
    }

    // Unlike keys, triggers have no register of owners, so one trigger may press several actions.
    bool readTriggers(const nlohmann::json& list, ActionDef& out) {
        std::vector<std::string> triggers;
        if (!readNames(list, ".triggers", "a trigger", triggers)) return false;
        for (std::size_t i = 0; i < triggers.size(); ++i) {
            const std::string t = lowerName(triggers[i]);
            if (std::find(std::begin(kTriggers), std::end(kTriggers), t) == std::end(kTriggers)) {
                return fail(".triggers[" + std::to_string(i) + "]",
                            "no trigger named \"" + Log::printable(triggers[i]) + "\" (left trigger, right trigger)");
            }
            out.triggers.push_back(t);
        }
        return true;
    }

    const std::string& label_;
    std::string& error_;
    std::string place_;
    // These two collections live as long as the reader, across the calls of read(); a new reader
    // for each entry would miss duplicates between entries.
    std::set<std::string> names_;
    std::map<std::string, std::string> ownerOf_;  // default key -> its action
};

}  // namespace

bool readActionTable(const nlohmann::json& doc, const std::string& label, std::vector<ActionDef>& out,
                     std::string& error) {
    if (!doc.is_object() || !doc.contains("actions")) {
        if (!doc.is_object()) {
            error = label + ": expected an object, got " + jsonExcerpt(doc);
            return false;
        }
        // A section that is present must hold at least one action, so true with an empty `out`
        // tells the caller that the section is absent.
        out.clear();
        return true;
    }
    // On a const document operator[] must not be given a missing key; the contains() test above
    // guarantees that it exists.
    const nlohmann::json& list = doc["actions"];
    if (!list.is_array() || list.empty()) {
        error = label + ": actions: expected a list of at least one action";
        return false;
    }
    // Entries are gathered apart from `out`: if the fourth of five is faulty, the three already
    // read are dropped and the caller's table is untouched.
    std::vector<ActionDef> next;
    ActionReader reader(label, error);
    for (std::size_t i = 0; i < list.size(); ++i) {
        ActionDef a;
        if (!reader.read(list[i], i, a)) return false;
        next.push_back(std::move(a));
    }
    out = std::move(next);
    return true;
}

// The table is built on the first call and kept for the rest of the process, so the returned
// reference stays valid.
const std::vector<ActionDef>& builtinActions() {
    static const std::vector<ActionDef> table = [] {
        std::vector<ActionDef> out;
        nlohmann::json doc;
        std::string error;
        // The chain stops at the first step that fails. The last test is needed because
        // readActionTable also succeeds, with an empty list, on a document without the section.
        // Where NDEBUG removes the assert, `ok` has no other use, hence the attribute.
        [[maybe_unused]] const bool ok = parseContentJson(std::string(shippedInputJson()), "input.json", doc, error) &&
                                         readActionTable(doc, "input.json", out, error) && !out.empty();
        assert(ok && "the shipped action table must read cleanly");
        return out;
    }();
    return table;
}

}  // namespace sr::client
