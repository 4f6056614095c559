#pragma once

#include <string>

#include "platform/engine.h"

namespace sr::kit {

// The crosshair display: a screen-space element whose texture, colour and visibility the player's
// component sets. It hands them to the Image on its object, when there is one, as they change.
class Crosshair final : public Component {
public:
    static void reflect(Reflection<Crosshair>& r);

    void start() override;
    void lateUpdate() override;

    std::string texture;  // sprite content name; empty draws a plain mark
    Color color = Color::white();
    bool visible = true;

private:
    void apply();
};

}  // namespace sr::kit
