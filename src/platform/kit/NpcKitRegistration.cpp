#include "platform/kit/KitRegistration.h"

namespace sr::kit {

void registerNpcKitComponents(Registry& /*registry*/) {}

}  // namespace sr::kit
