#include "app/demo/DemoLifecycle.h"

namespace sr::app {

void DemoLifecycle::reflect(Reflection<DemoLifecycle>& r) {
    r.field("label", &DemoLifecycle::label);
    r.field("updates", &DemoLifecycle::updates);
}

void DemoLifecycle::awake() { log(label + ": awake"); }
void DemoLifecycle::onEnable() { log(label + ": onEnable"); }
void DemoLifecycle::start() { log(label + ": start"); }
void DemoLifecycle::update() {
    // Only the first update is worth a line; the count shows the rest.
    if (updates++ == 0) log(label + ": first update");
}
void DemoLifecycle::onDisable() { log(label + ": onDisable"); }
void DemoLifecycle::onDestroy() { log(label + ": onDestroy"); }

}  // namespace sr::app
