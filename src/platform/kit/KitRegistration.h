#pragma once

#include "platform/engine.h"

namespace sr::kit {

// Every kit component under its content name.
void registerKitComponents(Registry& registry);

// One function per family; each is defined beside its family's components.
void registerPlayerRigComponents(Registry& registry);     // movement, look, aim, bob, sway, crosshair, lean
void registerNpcKitComponents(Registry& registry);        // registry, spawner, waypoints, props, effects
void registerPresentationComponents(Registry& registry);  // fades, sounds, ammo text, pick-ups

}  // namespace sr::kit
