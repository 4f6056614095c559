#include "game/mission/soundManagerGamePlay.h"

#include "game/NotBuiltYet.h"

namespace sr::game {

void soundManagerGamePlay::reflect(Reflection<soundManagerGamePlay>& r) {
    r.field("lockerOpen", &soundManagerGamePlay::lockerOpen);
    r.field("neckGrab", &soundManagerGamePlay::neckGrab);

    r.op("playHeyStop", &soundManagerGamePlay::playHeyStop);
    r.op("playHelpMe1", &soundManagerGamePlay::playHelpMe1);
    r.op("playIWillKillHim", &soundManagerGamePlay::playIWillKillHim);
    r.op("playIWillKillHimGunDown", &soundManagerGamePlay::playIWillKillHimGunDown);
    r.op("playGunDown", &soundManagerGamePlay::playGunDown);
}

void soundManagerGamePlay::playHeyStop() { notBuiltYet(*this, "soundManagerGamePlay.playHeyStop"); }
void soundManagerGamePlay::playHelpMe1() { notBuiltYet(*this, "soundManagerGamePlay.playHelpMe1"); }
void soundManagerGamePlay::playIWillKillHim() { notBuiltYet(*this, "soundManagerGamePlay.playIWillKillHim"); }
void soundManagerGamePlay::playIWillKillHimGunDown() {
    notBuiltYet(*this, "soundManagerGamePlay.playIWillKillHimGunDown");
}
void soundManagerGamePlay::playGunDown() { notBuiltYet(*this, "soundManagerGamePlay.playGunDown"); }

}  // namespace sr::game
