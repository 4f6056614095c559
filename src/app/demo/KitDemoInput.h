#pragma once

#include "platform/kit/InputRecord.h"

namespace sr::app {

// The demo player's input: the mouse axes into the look command, as the game's input component
// does, so the view turns by the same road a player's mouse takes. Runs before everything that
// reads the record in a frame.
class KitDemoInput final : public kit::InputRecord {
public:
    static void reflect(Reflection<KitDemoInput>& r);
    void update() override;
};

}  // namespace sr::app
