/*
 * Adds the screen effects, the one-shot sound player, the ammo text and the pick-ups to the
 * registry it is given, each under a string equal to its class name, when
 * registerPresentationComponents is called.
 */
#include "platform/kit/AmmoPickup.h"
#include "platform/kit/AmmoText.h"
#include "platform/kit/KitRegistration.h"
#include "platform/kit/MedkitPickup.h"
#include "platform/kit/PainFlash.h"
#include "platform/kit/PositionalSoundPlayer.h"
#include "platform/kit/ScreenFade.h"
#include "platform/kit/WeaponPickup.h"

namespace sr::kit {

void registerPresentationComponents(Registry& registry) {
    registry.add<ScreenFade>("ScreenFade");
    registry.add<PainFlash>("PainFlash");
    registry.add<PositionalSoundPlayer>("PositionalSoundPlayer");
    registry.add<AmmoText>("AmmoText");
    registry.add<WeaponPickup>("WeaponPickup");
    registry.add<AmmoPickup>("AmmoPickup");
    registry.add<MedkitPickup>("MedkitPickup");
}

}  // namespace sr::kit
