#include "platform/kit/KitRegistration.h"

namespace sr::kit {

void registerPlayerRigComponents(Registry& /*registry*/) {}

}  // namespace sr::kit
