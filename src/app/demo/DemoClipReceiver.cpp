/*
 * Adds up the waves from successive clip events, while each log line gives only that event's own
 * count.
 */
#include "app/demo/DemoClipReceiver.h"

namespace sr::app {

void DemoClipReceiver::reflect(Reflection<DemoClipReceiver>& r) {
    r.field("waves", &DemoClipReceiver::waves);
    r.op("waved", &DemoClipReceiver::waved);
}

void DemoClipReceiver::waved(int times) {
    waves += times;
    log("clip event: waved " + std::to_string(times));
}

}  // namespace sr::app
