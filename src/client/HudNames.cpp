/*
 * Ties the sections and roles of the HUD names document to the members of HudNames through one
 * table, kHudEntries, which the reader and the section listing both walk. readHudNames first
 * refuses what the table does not know, then fills a fresh HudNames row by row, so that the second
 * pass has only absent entries left to catch. The result reaches the caller only once the whole
 * document has passed. builtinHudNames runs the same reader over the JSON built into the client
 * and keeps the result.
 */
#include "client/HudNames.h"

#include <cassert>
#include <set>

#include "client/ContentDefaults.h"
#include "platform/engine/ContentFile.h"
#include "platform/engine/Log.h"

namespace sr::client {

namespace {

// One row ties a section and role to the member that receives the name. The member pointer lets
// reading and listing share one loop, so a new role needs a HudNames member and a row here.
struct HudEntry {
    const char* section;
    const char* role;  // "component": the section's component
    std::string HudNames::*member;
};

// The file's layout, section by section in the order the sections are written.
const HudEntry kHudEntries[] = {
    {"player", "component", &HudNames::player},
    {"player", "health", &HudNames::playerHealth},
    {"player", "aimingReticle", &HudNames::aimingReticle},
    {"player", "enemyReticle", &HudNames::enemyReticle},
    {"player", "healthBar", &HudNames::healthBar},
    {"weapons", "component", &HudNames::weapons},
    {"weapons", "current", &HudNames::currentWeapon},
    {"weapon", "component", &HudNames::weapon},
    {"weapon", "unarmed", &HudNames::unarmed},
    {"weapon", "meleeDelay", &HudNames::meleeDelay},
    {"weapon", "semiAuto", &HudNames::semiAuto},
    {"weapon", "burstFire", &HudNames::burstFire},
    {"weapon", "magazine", &HudNames::magazine},
    {"weapon", "reserve", &HudNames::reserve},
    {"weapon", "ammoText", &HudNames::ammoText},
    {"objective", "component", &HudNames::objective},
    {"objective", "dialog", &HudNames::objectiveDialog},
    {"objective", "text", &HudNames::objectiveText},
    {"objectiveText", "component", &HudNames::text},
    {"objectiveText", "line", &HudNames::textLine},
    {"robberHealth", "component", &HudNames::robberHealth},
    {"robberHealth", "health", &HudNames::robberHitPoints},
    {"robberAttack", "component", &HudNames::robberAttack},
    {"robberAttack", "shots", &HudNames::robberShots},
    {"robberAttack", "aim", &HudNames::robberAim},
};

// The one top-level entry that is a plain string and not an object of roles. It has no row in the
// table, so readHudNames handles it by name and sections() does not list it.
constexpr const char* kMissionEntry = "mission";

// The type test has to come first: get<std::string>() throws on a value that is not a string.
bool isName(const nlohmann::json& v) { return v.is_string() && !v.get<std::string>().empty(); }

// "a, b, c" of a section's roles, for the message that refuses an unknown one.
std::string rolesOf(const std::string& section) {
    std::string out;
    for (const HudEntry& e : kHudEntries) {
        if (e.section == section) out += (out.empty() ? "" : ", ") + std::string(e.role);
    }
    return out;
}

}  // namespace

// Relies on the rows of one section standing next to each other in the table: a new Section starts
// whenever the name differs from the last one, so a row placed apart would list its section twice.
std::vector<HudNames::Section> HudNames::sections() const {
    std::vector<Section> out;
    for (const HudEntry& e : kHudEntries) {
        if (out.empty() || out.back().name != e.section) out.push_back(Section{e.section, {}, {}});
        if (std::string(e.role) == "component") {
            out.back().component = this->*e.member;
        } else {
            out.back().fields.emplace_back(e.role, this->*e.member);
        }
    }
    return out;
}

bool readHudNames(const nlohmann::json& doc, const std::string& label, HudNames& out, std::string& error) {
    auto fail = [&](const std::string& place, const std::string& message) {
        error = label + ": " + (place.empty() ? "" : place + ": ") + message;
        return false;
    };
    if (!doc.is_object()) return fail("", "expected an object of sections, got " + jsonExcerpt(doc));
    // A section with several roles has several rows, such as the eight of "weapon"; the set keeps
    // its name once.
    std::set<std::string> sections;
    for (const HudEntry& e : kHudEntries) sections.insert(e.section);
    for (const auto& [key, value] : doc.items()) {
        if (key != kMissionEntry && !sections.count(key)) {
            return fail(Log::printable(key), "unknown section");
        }
        // The mission entry is checked after the loop, where a missing one and a badly typed one
        // get the same message.
        if (key == kMissionEntry) continue;
        if (!value.is_object()) return fail(key, "expected an object of role -> name");
        for (const auto& [role, name] : value.items()) {
            bool known = false;
            for (const HudEntry& e : kHudEntries) known = known || (e.section == key && e.role == role);
            if (!known) return fail(key + "." + Log::printable(role), "unknown role (" + rolesOf(key) + ")");
            if (!isName(name)) {
                return fail(key + "." + role,
                            std::string(role == "component" ? "expected a component name" : "expected a field name") +
                                ", got " + jsonExcerpt(name));
            }
        }
    }
    HudNames next;
    if (!doc.contains(kMissionEntry) || !isName(doc[kMissionEntry])) {
        return fail(kMissionEntry, "expected the name of the component that makes a scene a mission");
    }
    next.mission = doc[kMissionEntry].get<std::string>();
    for (const HudEntry& e : kHudEntries) {
        // The loop above proved that what is present is a known role with a non-empty string, so
        // only absence is tested here and get<std::string>() cannot throw. The contains() tests
        // matter because operator[] on a const object needs the key to exist.
        if (!doc.contains(e.section)) return fail(e.section, "missing");
        const nlohmann::json& section = doc[e.section];
        if (!section.contains(e.role)) return fail(std::string(e.section) + "." + e.role, "missing");
        next.*e.member = section[e.role].get<std::string>();
    }
    out = std::move(next);
    return true;
}

const HudNames& builtinHudNames() {
    // Parsed on the first call and kept for the rest of the run, so the returned reference stays
    // valid. In a build without asserts `ok` is otherwise unused, hence maybe_unused.
    static const HudNames names = [] {
        HudNames out;
        nlohmann::json doc;
        std::string error;
        [[maybe_unused]] const bool ok = parseContentJson(std::string(shippedHudJson()), "hud.json", doc, error) &&
                                         readHudNames(doc, "hud.json", out, error);
        assert(ok && "the shipped HUD names must read cleanly");
        return out;
    }();
    return names;
}

}  // namespace sr::client
