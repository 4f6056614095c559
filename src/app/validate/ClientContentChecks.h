#pragma once

#include <filesystem>

#include "platform/engine.h"

namespace sr::app::validate {

class Report;

// The desktop client's tables of a content folder: the actions of input.json (their keys, the
// components and operations they press, the axes they push) and the components and fields
// hud.json names, each against the registry's reflected types. A table the folder leaves out
// is the built-in one and is not checked here.
void checkClientContent(const Registry& registry, const std::filesystem::path& dir, Report& report);

}  // namespace sr::app::validate
