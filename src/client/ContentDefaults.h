#pragma once

#include <string_view>

namespace sr::client {

// The shipped content's input.json and hud.json as they were when the client was built. A
// content folder that leaves the client's tables out (test content, a folder of an older game)
// plays with these, as the engine's input map has its own built-in one.
std::string_view shippedInputJson();
std::string_view shippedHudJson();

}  // namespace sr::client
