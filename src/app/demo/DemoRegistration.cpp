/*
 * Ties demo component types to the names the registry knows them by. The names are plain strings,
 * so renaming a class leaves its string as it was and a mismatch gives no compile error. A new
 * demo component needs both its header included here and a line in the function below.
 */
#include "app/demo/DemoRegistration.h"

#include "app/demo/DemoClipReceiver.h"
#include "app/demo/DemoInvoke.h"
#include "app/demo/DemoLanding.h"
#include "app/demo/DemoLifecycle.h"
#include "app/demo/DemoRoutine.h"
#include "app/demo/DemoSavedKey.h"
#include "app/demo/DemoTriggerReporter.h"
#include "app/demo/DemoWalker.h"
#include "app/demo/KitDemoInput.h"
#include "app/demo/KitDemoRobber.h"
#include "app/demo/KitDemoVitals.h"

namespace sr::app {

void registerDemoComponents(Registry& registry) {
    registry.add<DemoLifecycle>("DemoLifecycle");
    registry.add<DemoInvoke>("DemoInvoke");
    registry.add<DemoRoutine>("DemoRoutine");
    registry.add<DemoSavedKey>("DemoSavedKey");
    registry.add<DemoTriggerReporter>("DemoTriggerReporter");
    registry.add<DemoWalker>("DemoWalker");
    registry.add<DemoClipReceiver>("DemoClipReceiver");
    registry.add<DemoLanding>("DemoLanding");
    registry.add<KitDemoVitals>("KitDemoVitals");
    registry.add<KitDemoInput>("KitDemoInput");
    registry.add<KitDemoRobber>("KitDemoRobber");
}

}  // namespace sr::app
