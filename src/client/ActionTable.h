#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace sr::client {

// What an action does in the game while one of its keys is held.
enum class ActionKind {
    Button,     // holds the engine Input button `target` (a named button or a device key)
    Axis,       // pushes the named axis `target` towards `sign`
    Operation,  // calls operations by name on the scene's component `target`
};

struct ActionDef {
    std::string name;  // shown in the settings and the file
    ActionKind kind = ActionKind::Button;
    std::string target;
    float sign = 0;                     // Axis
    std::vector<std::string> downOps;   // Operation: called when the first key goes down
    std::vector<std::string> upOps;     // Operation: called when the last key comes up
    std::vector<std::string> defaults;  // device key names, lower case
    // The pad's analog triggers ("right trigger") that press the action when pulled past the
    // firing mark; they are no keys, so they are never rebound.
    std::vector<std::string> triggers;
};

// The desktop's action table: the "actions" section of content/input.json, a list of
//   {"name": N, "button": B | "axis": A, "sign": 1 or -1 | "operations": {"component": C,
//    "down": [op, ...], "up": [op, ...]}, "keys": [device key, ...], "triggers": [trigger, ...]}
// in the order the settings screen shows them. Names are unique and a key is the default of one
// action at most. On error `error` is "LABEL: actions[I] (NAME).PLACE: message" and `out` is left
// as it was; a document without the section gives an empty table.
bool readActionTable(const nlohmann::json& doc, const std::string& label, std::vector<ActionDef>& out,
                     std::string& error);

// The table of the shipped content, built into the client: what a content folder without the
// section plays with.
const std::vector<ActionDef>& builtinActions();

}  // namespace sr::client
