#pragma once

#include <string_view>

#include "platform/engine.h"

namespace sr::game {

// Components whose behaviour arrives later still take their calls, so the missions that call
// them run today: each such call is traced as "not-built" with its name, and logged once per
// run as "<class>.<operation>: not built yet".
void notBuiltYet(Engine& engine, std::string_view classAndOperation);
void notBuiltYet(const Component& caller, std::string_view classAndOperation);

}  // namespace sr::game
