/*
 * Draws a number from 1 up at start and stores it without reading the key first, replacing an
 * earlier run's value.
 */
#include "app/demo/DemoSavedKey.h"

namespace sr::app {

void DemoSavedKey::reflect(Reflection<DemoSavedKey>& r) {
    r.field("key", &DemoSavedKey::key);
    r.field("value", &DemoSavedKey::value);
}

void DemoSavedKey::start() {
    value = random().range(1, 100);
    prefs().setInt(key, value);
    log("saved key: " + key + " = " + std::to_string(value));
}

}  // namespace sr::app
