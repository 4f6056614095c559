#include "platform/kit/KitRegistration.h"

namespace sr::kit {

void registerPresentationComponents(Registry& /*registry*/) {}

}  // namespace sr::kit
