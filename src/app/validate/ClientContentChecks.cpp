/*
 * Checks the client's input.json and hud.json against the registry's component types and reports
 * names that do not resolve. Both checks run the same way: read the JSON, let the client's own
 * reader turn it into a table, then look up the names in that table. A refusal by the reader gives
 * one report line and ends that file's check; the other file is still checked.
 */
#include "app/validate/ClientContentChecks.h"

#include <set>

#include "app/validate/Report.h"
#include "client/ActionTable.h"
#include "client/HudNames.h"
#include "platform/engine/ContentFile.h"

namespace sr::app::validate {

namespace {

// The file's document, or false when it is missing or does not parse (the file readers report
// that already).
bool readClientFile(const std::filesystem::path& file, const std::string& label, nlohmann::json& doc) {
    // The error_code overload does not throw; a path that cannot be examined counts as missing, so
    // that table goes unchecked.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return false;
    std::string error;
    return readContentJson(file, label, doc, error);
}

// A reader's "LABEL: place: message" line, as the report keeps it.
void addTableError(Report& report, const std::string& label, const std::string& line) {
    // The two extra characters are the ": " after the label: for "input.json" the first 12
    // characters are compared. A shorter line simply does not match and is added whole, with an
    // empty place.
    if (line.compare(0, label.size() + 2, label + ": ") == 0) {
        report.addLoaderLine(label, line);
    } else {
        report.add(label, "", line);
    }
}

void checkActionTable(const Registry& registry, const std::filesystem::path& dir, Report& report) {
    const std::string label = "input.json";
    nlohmann::json doc;
    if (!readClientFile(dir / label, label, doc)) return;
    std::vector<client::ActionDef> actions;
    std::string error;
    if (!client::readActionTable(doc, label, actions, error)) {
        addTableError(report, label, error);
        return;
    }
    // The axes of the file's own map; without the section the built-in map's are not ours to list.
    std::set<std::string> axes;
    // Tells an absent section from an empty one: with an empty "axes" array every axis action is
    // reported, without the section none is.
    const bool haveAxes = doc.contains("axes") && doc["axes"].is_array();
    if (haveAxes) {
        for (const auto& a : doc["axes"]) {
            if (a.is_object() && a.contains("name") && a["name"].is_string()) axes.insert(a["name"].get<std::string>());
        }
    }
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const client::ActionDef& a = actions[i];
        const std::string place = "actions[" + std::to_string(i) + "] (" + a.name + ")";
        if (a.kind == client::ActionKind::Axis && haveAxes && !axes.count(a.target)) {
            report.add(label, place + ".axis", "no axis \"" + a.target + "\" in the file's axes");
        }
        // The target is an axis name for an Axis action but a component type for an Operation, so
        // other kinds must not reach the registry lookup below.
        if (a.kind != client::ActionKind::Operation) continue;
        const TypeInfo* type = registry.find(a.target);
        if (!type) {
            report.add(label, place + ".operations.component", "no component \"" + a.target + "\"");
            continue;
        }
        // Builds places such as actions[2] (Jump).operations.down[0], so a bad entry in a longer
        // list can be found by its index.
        auto checkOps = [&](const char* when, const std::vector<std::string>& ops) {
            for (std::size_t k = 0; k < ops.size(); ++k) {
                const std::string at = place + ".operations." + when + "[" + std::to_string(k) + "]";
                const OpInfo* op = type->findOp(ops[k]);
                if (!op) {
                    report.add(label, at, a.target + " has no operation \"" + ops[k] + "\"");
                } else if (op->arity != 0) {
                    report.add(label, at, a.target + "." + ops[k] + " wants an argument; a key passes none");
                }
            }
        };
        checkOps("down", a.downOps);
        checkOps("up", a.upOps);
    }
}

void checkHudNames(const Registry& registry, const std::filesystem::path& dir, Report& report) {
    const std::string label = "hud.json";
    nlohmann::json doc;
    if (!readClientFile(dir / label, label, doc)) return;
    client::HudNames names;
    std::string error;
    if (!client::readHudNames(doc, label, names, error)) {
        addTableError(report, label, error);
        return;
    }
    if (!registry.find(names.mission)) report.add(label, "mission", "no component \"" + names.mission + "\"");
    for (const client::HudNames::Section& s : names.sections()) {
        const TypeInfo* type = registry.find(s.component);
        if (!type) {
            report.add(label, s.name + ".component", "no component \"" + s.component + "\"");
            continue;
        }
        // Each entry pairs a role with a field name: the place shows the role, the message the
        // field that was looked up.
        for (const auto& [role, field] : s.fields) {
            if (!type->findField(field))
                report.add(label, s.name + "." + role, s.component + " has no field \"" + field + "\"");
        }
    }
}

}  // namespace

void checkClientContent(const Registry& registry, const std::filesystem::path& dir, Report& report) {
    checkActionTable(registry, dir, report);
    checkHudNames(registry, dir, report);
}

}  // namespace sr::app::validate
