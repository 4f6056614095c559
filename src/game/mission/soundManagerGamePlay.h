#pragma once

#include "platform/engine.h"

namespace sr::game {

// The mission audio: music, interface cues and the robbers' and hostages' voice lines. What the
// missions call of it today is here; the cues themselves arrive later, so each call is traced
// as not built yet.
class soundManagerGamePlay final : public Component {
public:
    static void reflect(Reflection<soundManagerGamePlay>& r);

    void playHeyStop();
    void playHelpMe1();
    void playIWillKillHim();
    void playIWillKillHimGunDown();
    void playGunDown();

    Ref<AudioSource> lockerOpen;  // the locker-opening sequence (level 1)
    Ref<AudioSource> neckGrab;    // the neck-grab takedown (level 0)
};

}  // namespace sr::game
