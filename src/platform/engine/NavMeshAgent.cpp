/*
 * Holds an agent's tuning and flags, and leaves path finding and movement to the NavigationMesh it
 * attaches to. Enabling repairs the tuning, clears the flags and attaches; the mesh then fills in
 * mesh_ and crowdIndex_, which stay valid until detach. Later calls forward to the mesh, and a
 * null mesh_ gives false, zero or the object's own position.
 */
#include "platform/engine/NavMeshAgent.h"

#include <cstdio>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Navigation.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"

namespace sr {

namespace {
// Gives short text for the log: 0.4f prints as "0.4", where std::to_string would give "0.400000".
std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}
}  // namespace

void NavMeshAgent::reflect(Reflection<NavMeshAgent>& r) {
    r.field("speed", &NavMeshAgent::speed);
    r.field("acceleration", &NavMeshAgent::acceleration);
    r.field("angularSpeed", &NavMeshAgent::angularSpeed);
    r.field("radius", &NavMeshAgent::radius);
    r.field("height", &NavMeshAgent::height);
    r.field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    r.field("updateRotation", &NavMeshAgent::updateRotation);
    r.readOnly("isOnNavMesh", &NavMeshAgent::isOnNavMesh);
    r.readOnly("isStopped", &NavMeshAgent::isStopped);
    r.readOnly("hasPath", &NavMeshAgent::hasPath);
    r.readOnly("remainingDistance", &NavMeshAgent::remainingDistance);
    r.op("setDestination", &NavMeshAgent::setDestination);
    r.op("stop", &NavMeshAgent::stop);
    r.op("resume", &NavMeshAgent::resume);
    r.op("warp", &NavMeshAgent::warp);
}

NavMeshAgent::~NavMeshAgent() {
    // Normally gone already through onDisable; a component freed without its hooks must not
    // leave the crowd holding it.
    if (mesh_) mesh_->detach(*this);
}

void NavMeshAgent::onEnable() {
    // Must come before attach, which searches twice the radius sideways: a radius of -1 becomes
    // 0.4, so the search reaches 0.8 m.
    checkTuning();
    stopped_ = false;
    wantsPath_ = false;
    scene().service<NavigationMesh>().attach(*this);
}

void NavMeshAgent::checkTuning() {
    struct Rule {
        const char* name;
        float NavMeshAgent::*field;
        bool zeroAllowed;
        float fallback;
    };
    // The fallbacks are not all the header's defaults: a speed of -2 becomes 0, so the agent
    // stands still instead of walking at 3.5.
    static constexpr Rule kRules[] = {
        {"speed", &NavMeshAgent::speed, true, 0},
        {"acceleration", &NavMeshAgent::acceleration, true, 0},
        {"angularSpeed", &NavMeshAgent::angularSpeed, true, 0},
        {"radius", &NavMeshAgent::radius, false, 0.4f},
        {"height", &NavMeshAgent::height, false, 1.8f},
        {"stoppingDistance", &NavMeshAgent::stoppingDistance, true, 0},
    };
    for (const Rule& rule : kRules) {
        float& value = this->*rule.field;
        const bool ok = rule.zeroAllowed ? value >= 0 : value > 0;  // also false for NaN
        if (ok) continue;
        engineLog().error("scenes/" + scene().name() + ".json: " + gameObject().path() + ": NavMeshAgent." + rule.name +
                          (rule.zeroAllowed ? " must be 0 or more" : " must be more than 0") + ", got " +
                          number(value) + "; using " + number(rule.fallback));
        value = rule.fallback;
    }
}

void NavMeshAgent::onDisable() {
    // detach clears mesh_, so the destructor does not detach a second time.
    if (mesh_) mesh_->detach(*this);
}

bool NavMeshAgent::setDestination(const glm::vec3& target) {
    if (!mesh_ || crowdIndex_ < 0) return false;
    return mesh_->requestPath(*this, target);
}

void NavMeshAgent::stop() { stopped_ = true; }

void NavMeshAgent::resume() { stopped_ = false; }

// Needs no crowd slot, unlike setDestination, so it can bring an agent that is off the mesh onto
// it.
bool NavMeshAgent::warp(const glm::vec3& position) { return mesh_ && mesh_->warp(*this, position); }

// Stays true on arrival, because reaching the end does not drop the destination.
bool NavMeshAgent::hasPath() const { return mesh_ && mesh_->hasPath(*this); }

bool NavMeshAgent::pathPending() const { return mesh_ && mesh_->pathPending(*this); }

glm::vec3 NavMeshAgent::destination() const {
    // Without the hasPath check, an agent with no path could report its plan's initial goal, the
    // world origin.
    return mesh_ && mesh_->hasPath(*this) ? mesh_->pathEnd(*this) : transform().position();
}

float NavMeshAgent::remainingDistance() const { return mesh_ ? mesh_->remainingDistance(*this) : 0.0f; }

glm::vec3 NavMeshAgent::velocity() const { return mesh_ ? mesh_->velocity(*this) : glm::vec3(0); }

}  // namespace sr
