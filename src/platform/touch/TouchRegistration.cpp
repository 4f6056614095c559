#include "platform/touch/TouchRegistration.h"

namespace sr::touch {

void registerTouchComponents(Registry& /*registry*/) {}

}  // namespace sr::touch
