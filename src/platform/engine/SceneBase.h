#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace sr {

// A scene may build on another one instead of copying it:
//
//   {"extends": "Bank",
//    "add": [{"at": "Levels/Level4", "children": [ ...objects... ]},
//            {"at": "HUD/TimerImage", "components": [ ...components... ]}],
//    "settings": {...}}
//
// The base scene's document is read (itself possibly extending another), every "add" entry
// appends its children and components to the object at its path, settings given here replace the
// base's settings key by key, and the result is an ordinary scene document. Test fixtures use it
// to put one set piece into a full bank without a second copy of the bank.
//
// On failure `error` names this file and the entry, e.g.
// `scenes/DoorBank.json: add[1].at: no object at "Levels/Level44" in scenes/Bank.json`.
bool composeSceneBase(const std::filesystem::path& scenesDir, const std::string& label, nlohmann::json& doc,
                      std::string& error);

}  // namespace sr
