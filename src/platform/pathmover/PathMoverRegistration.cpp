/*
 * Adds the PathMover component type to the registry under "PathMover".
 */
#include "platform/pathmover/PathMoverRegistration.h"

#include "platform/pathmover/PathMover.h"

namespace sr::pathmover {

void registerPathMoverComponents(Registry& registry) { registry.add<PathMover>("PathMover"); }

}  // namespace sr::pathmover
