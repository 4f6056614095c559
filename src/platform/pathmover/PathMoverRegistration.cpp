#include "platform/pathmover/PathMoverRegistration.h"

namespace sr::pathmover {

void registerPathMoverComponents(Registry& /*registry*/) {}

}  // namespace sr::pathmover
