#pragma once

#include "platform/engine.h"

namespace sr::app {

// The operation a demo clip's event calls by name.
class DemoClipReceiver final : public Component {
public:
    static void reflect(Reflection<DemoClipReceiver>& r);
    void waved(int times);

    int waves = 0;
};

}  // namespace sr::app
