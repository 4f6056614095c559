/*
 * Rings after a delay set at start, counting before it logs, so the first ring reports 1.
 */
#include "app/demo/DemoInvoke.h"

namespace sr::app {

void DemoInvoke::reflect(Reflection<DemoInvoke>& r) {
    r.field("delay", &DemoInvoke::delay);
    r.field("rings", &DemoInvoke::rings);
    r.op("ring", &DemoInvoke::ring);
}

// This text must match the name given in reflect; the compiler cannot check it.
void DemoInvoke::start() { invoke("ring", delay); }

void DemoInvoke::ring() {
    ++rings;
    log("invoke: ring " + std::to_string(rings) + " at " + Value(time().time()).describe() + " s");
}

}  // namespace sr::app
