/*
 * Runs a prop from damage to blast in three steps: ApplyDamage empties the hit points, Detonate
 * arms it and schedules Explode, and Explode does the work once. The armed and exploded flags keep
 * later hits from starting it again. Explode first gathers the objects and bodies in range, then
 * pushes the bodies, then sends the damage messages, and destroys the prop last, because its
 * position and settings are needed until then.
 */
#include "platform/kit/ExplosiveProp.h"

#include <algorithm>
#include <vector>

#include "platform/kit/HitRecord.h"
#include "platform/kit/PositionalSoundPlayer.h"

namespace sr::kit {

void ExplosiveProp::reflect(Reflection<ExplosiveProp>& r) {
    r.field("hitPoints", &ExplosiveProp::hitPoints);
    r.field("explosionRadius", &ExplosiveProp::explosionRadius);
    r.field("explosionDamage", &ExplosiveProp::explosionDamage);
    r.field("explosionForce", &ExplosiveProp::explosionForce);
    r.field("upwardsModifier", &ExplosiveProp::upwardsModifier);
    r.field("damageMask", &ExplosiveProp::damageMask);
    r.field("fuseTime", &ExplosiveProp::fuseTime);
    r.field("explosionEffect", &ExplosiveProp::explosionEffect);
    r.field("effectLifetime", &ExplosiveProp::effectLifetime);
    r.field("explosionSound", &ExplosiveProp::explosionSound);
    r.field("explosionVolume", &ExplosiveProp::explosionVolume);
    r.field("armed", &ExplosiveProp::armed);
    r.field("exploded", &ExplosiveProp::exploded);
    r.op("ApplyDamage", &ExplosiveProp::ApplyDamage);
    r.op("Detonate", &ExplosiveProp::Detonate);
    r.op("Explode", &ExplosiveProp::Explode);
}

namespace {

// 1 at the centre, 0 at the edge and beyond.
float falloff(float distance, float radius) {
    // Written as a negated test so that a NaN radius gives 0 as well as a zero or negative one,
    // which keeps the division below valid.
    if (!(radius > 0) || distance > radius) return 0;
    return 1 - std::max(0.0f, distance) / radius;
}

}  // namespace

// With the default 150 damage and 6 m radius, an object 3 m away takes 75.
float ExplosiveProp::damageAt(float distance) const { return explosionDamage * falloff(distance, explosionRadius); }

void ExplosiveProp::ApplyDamage(float damage) {
    if (armed || exploded) return;
    hitPoints -= damage;
    if (hitPoints <= 0) {
        hitPoints = 0;
        Detonate();
    }
}

void ExplosiveProp::Detonate() {
    if (armed || exploded) return;
    armed = true;
    // Even a zero fuse goes through invoke, so the blast does not run inside the ApplyDamage call
    // that set it off.
    invoke("Explode", std::max(0.0f, fuseTime));
}

void ExplosiveProp::Explode() {
    if (exploded) return;
    // Set before any message goes out, so damage or a second Explode coming back from a receiver
    // returns at once.
    exploded = true;
    armed = false;
    // Drops the scheduled blast when Explode was called directly while the fuse was running.
    cancelInvoke("Explode");
    const glm::vec3 center = transform().position();
    GameObject& self = gameObject();

    PositionalSoundPlayer::playClipAt(scene(), explosionSound, center, explosionVolume);
    spawnEffect(*this, explosionEffect, center, glm::quat(1, 0, 0, 0), effectLifetime);

    // One entry per object (its nearest collider) and per body, before anything reacts: a
    // receiver may destroy or move what the list still names.
    struct Struck {
        Ref<GameObject> object;
        float distance;
    };
    std::vector<Struck> objects;
    std::vector<Struck> bodies;
    std::vector<Ref<Rigidbody>> bodyRefs;
    for (const OverlapHit& h : physics(*this).overlapSphere(center, explosionRadius, damageMask)) {
        GameObject* go = h.gameObject.get();
        // The prop's own colliders, including those on its children, are left out.
        if (!go || go == &self || go->transform().isChildOf(self.transform())) continue;
        auto it = std::find_if(objects.begin(), objects.end(), [&](const Struck& s) { return s.object.get() == go; });
        if (it == objects.end()) objects.push_back({go, h.distance});
        else it->distance = std::min(it->distance, h.distance);
        // Several colliders may belong to one body. bodies and bodyRefs grow together, so one
        // index serves both, and the body gets a single push based on its nearest collider.
        if (Rigidbody* rb = h.rigidbody.get()) {
            auto bt = std::find(bodyRefs.begin(), bodyRefs.end(), Ref<Rigidbody>(rb));
            if (bt == bodyRefs.end()) {
                bodyRefs.emplace_back(rb);
                bodies.push_back({&rb->gameObject(), h.distance});
            } else {
                Struck& s = bodies[static_cast<std::size_t>(bt - bodyRefs.begin())];
                s.distance = std::min(s.distance, h.distance);
            }
        }
    }

    for (std::size_t i = 0; i < bodyRefs.size(); ++i) {
        Rigidbody* rb = bodyRefs[i].get();
        if (!rb || rb->isKinematic) continue;
        const float share = falloff(bodies[i].distance, explosionRadius);
        glm::vec3 away = rb->transform().position() - center;
        const float len = glm::length(away);
        away = len > 1e-4f ? away / len : glm::vec3(0, 1, 0);
        // Blends the outward direction with straight up. At 0.5, a body level with the blast is
        // pushed along (0.5, 0.5, 0), a 45 degree climb once normalised.
        glm::vec3 dir = away * (1 - upwardsModifier) + glm::vec3(0, upwardsModifier, 0);
        const float dirLen = glm::length(dir);
        // The blend can cancel out: at 0.5, a body straight below gives a zero vector, and up is
        // used instead.
        dir = dirLen > 1e-4f ? dir / dirLen : glm::vec3(0, 1, 0);
        rb->addForce(dir * explosionForce * share, ForceMode::Impulse);
    }

    for (const Struck& s : objects) {
        GameObject* go = s.object.get();
        // A receiver earlier in the list may have destroyed this one.
        if (!go) continue;
        const float damage = damageAt(s.distance);
        if (damage > 0) go->sendMessage("ApplyDamage", Value(damage), false);
    }

    scene().destroy(&self);
}

}  // namespace sr::kit
