#include "app/demo/DemoRegistration.h"

#include "app/demo/DemoInvoke.h"
#include "app/demo/DemoLifecycle.h"
#include "app/demo/DemoRoutine.h"
#include "app/demo/DemoSavedKey.h"

namespace sr::app {

void registerDemoComponents(Registry& registry) {
    registry.add<DemoLifecycle>("DemoLifecycle");
    registry.add<DemoInvoke>("DemoInvoke");
    registry.add<DemoRoutine>("DemoRoutine");
    registry.add<DemoSavedKey>("DemoSavedKey");
}

}  // namespace sr::app
