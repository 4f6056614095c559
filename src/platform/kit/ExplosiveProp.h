#pragma once

#include <cstdint>

#include "platform/engine.h"

namespace sr::kit {

// A prop that blows up once its hit points are gone (a gas canister, a barrel): every object
// with a collider inside `explosionRadius` gets the message "ApplyDamage" with damage that falls
// off linearly from `explosionDamage` at the centre to 0 at the edge (measured to the nearest
// point of its colliders), and every rigid body inside is thrown outwards.
//
// The blast always runs as a delayed operation, `fuseTime` after the hit that emptied the prop:
// a barrel set off by another barrel goes off in a later pass, so a field of them burns through
// one link at a time instead of nesting one blast inside the next.
class ExplosiveProp : public Component {
public:
    static void reflect(Reflection<ExplosiveProp>& r);

    float hitPoints = 30;
    float explosionRadius = 6;     // m
    float explosionDamage = 150;   // hit points at the centre
    float explosionForce = 20;     // N*s of impulse at the centre, falling off like the damage
    float upwardsModifier = 0.5f;  // share of the push that lifts rather than shoves
    std::uint32_t damageMask = kDefaultRaycastLayers;
    float fuseTime = 0;  // s of game time from the emptying hit to the blast
    TemplateRef explosionEffect;
    float effectLifetime = 5;  // s before the effect object is removed; 0: it stays
    SoundRef explosionSound;
    float explosionVolume = 1;
    bool armed = false;  // hit points gone, blast pending
    bool exploded = false;

    void ApplyDamage(float damage);
    // Arms the prop: the blast follows after fuseTime. Does nothing once armed.
    void Detonate();
    // The blast itself, at once. Runs once.
    void Explode();

    // Damage at `distance` m from the centre (0 outside the radius).
    float damageAt(float distance) const;
};

}  // namespace sr::kit
