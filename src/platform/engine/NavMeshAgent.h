#pragma once

#include <glm/glm.hpp>

#include "platform/engine/Component.h"

namespace sr {

class NavigationMesh;

// Walks its object over the scene's navigation mesh towards a destination, steering around
// obstacles and other agents. Movement happens in the physics step: the agent's position on the
// mesh is written to the object's position (keeping the height above the mesh the object had when
// it was placed, so a pivot at the capsule's centre stays there), and the object turns towards
// where it is going when updateRotation is set.
//
// Enabling places the agent on the mesh if the mesh is near (NavigationMesh::kPlaceVerticalM
// below or above, twice the radius sideways); an agent that is not near it stays where it is,
// reports isOnNavMesh() false and refuses destinations. Disabling takes it off the mesh and drops
// its path; enabling again starts afresh (placed again, no path, not stopped).
class NavMeshAgent final : public Component {
public:
    static void reflect(Reflection<NavMeshAgent>& r);
    ~NavMeshAgent() override;

    void onEnable() override;
    void onDisable() override;

    // Tuning, read at every physics step, so a change from code counts from the next step.
    float speed = 3.5f;           // m/s, top speed along the path
    float acceleration = 8.0f;    // m/s², how fast it gets to speed and brakes
    float angularSpeed = 120.0f;  // deg/s, turning towards the direction of travel
    float radius = 0.4f;          // m, the space it keeps from other agents
    float height = 1.8f;          // m
    float stoppingDistance = 0;   // m, it brakes once the end of its path is this close
    bool updateRotation = true;

    // Finds a path at once (never pending) to `target` snapped onto the mesh. A target that
    // cannot be reached gives a path to the nearest reachable point. False, with the current
    // path kept, when the agent is not on the mesh or the target is not near it. Does not resume
    // a stopped agent.
    bool setDestination(const glm::vec3& target);
    // Halts at once and keeps the path; resume() walks on along it.
    void stop();
    void resume();
    // Puts the agent (and its object) at the mesh point nearest to `position`, without a path.
    // False, with nothing moved, when the mesh is not near it.
    bool warp(const glm::vec3& position);

    bool isStopped() const { return stopped_; }
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }
    bool hasPath() const;
    // setDestination finds the whole path at once, so this is false after it; it is true only
    // while the crowd plans again around a path it found cut (which needs a changed mesh).
    bool pathPending() const;
    // The end of the current path (on the mesh; for an unreachable target, the nearest reachable
    // point); the agent's own position when it has no path.
    glm::vec3 destination() const;
    // Along the path from where the agent stands to its end; 0 without a path.
    float remainingDistance() const;
    glm::vec3 velocity() const;

private:
    friend class NavigationMesh;
    // Bad tuning from content (a negative speed, a zero radius) is logged and replaced.
    void checkTuning();

    NavigationMesh* mesh_ = nullptr;  // set while attached
    int crowdIndex_ = -1;             // slot in the crowd while on the mesh
    float baseOffset_ = 0;            // object height above its point on the mesh
    bool stopped_ = false;
    bool wantsPath_ = false;     // a destination was set and not dropped since
    glm::vec3 target_{0, 0, 0};  // what setDestination was asked for (walked to again on a rebuild)
};

}  // namespace sr
