/*
 * Counts and logs objects entering and leaving the trigger volume of its own object. The two
 * counters are independent running totals, so the number inside at a given moment is enters minus
 * exits.
 */
#include "app/demo/DemoTriggerReporter.h"

#include "platform/engine/Collider.h"

namespace sr::app {

void DemoTriggerReporter::reflect(Reflection<DemoTriggerReporter>& r) {
    r.field("enters", &DemoTriggerReporter::enters);
    r.field("exits", &DemoTriggerReporter::exits);
}

void DemoTriggerReporter::onTriggerEnter(Collider& other) {
    ++enters;
    log("trigger: " + other.gameObject().name() + " entered " + gameObject().name());
}

void DemoTriggerReporter::onTriggerExit(Collider& other) {
    ++exits;
    log("trigger: " + other.gameObject().name() + " left " + gameObject().name());
}

}  // namespace sr::app
