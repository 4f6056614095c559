/*
 * Forward-declares Registry, so including this header pulls in no engine code.
 */
#pragma once

namespace sr {
class Registry;
}

namespace sr::app {

void registerDemoComponents(Registry& registry);

}  // namespace sr::app
