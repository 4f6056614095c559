#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Service.h"

namespace sr {

class NavMeshAgent;
class Registry;
class Scene;

// The solids the navigation mesh is built from, in world space: one convex solid per collider,
// its triangles wound outwards. Walkable solids give the surfaces agents walk on (their faces up
// to the slope limit); every solid, walkable or not, fills the space it takes, so nothing walks
// under a crate or through a wall. Gathered from the scene's colliders each time the mesh is built.
struct NavigationGeometry {
    struct Solid {
        int firstTriangle = 0;
        int triangleCount = 0;
        bool walkable = false;
    };
    std::vector<float> vertices;  // x, y, z per vertex
    std::vector<int> triangles;   // three vertex indices per triangle
    std::vector<Solid> solids;

    int vertexCount() const { return static_cast<int>(vertices.size() / 3); }
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
    int walkableTriangleCount() const {
        int n = 0;
        for (const Solid& s : solids) n += s.walkable ? s.triangleCount : 0;
        return n;
    }
};

// Every enabled, solid collider of the active objects whose object (and every parent) has neither
// a Rigidbody nor a NavMeshAgent: those move, so baking them into the mesh would leave holes where
// they stood at load. Boxes give 12 triangles; spheres and capsules a coarse 8-sided hull that
// encloses the round shape, so an obstacle never ends up smaller on the mesh than in physics.
NavigationGeometry collectNavigationGeometry(const Scene& scene);

// What the last build made, for the log, tests and tools.
struct NavigationBuildInfo {
    int polygons = 0;
    int vertices = 0;
    int inputTriangles = 0;
    double milliseconds = 0;
};

// The scene's navigation mesh (Recast/Detour), its queries and the crowd that moves the agents.
//
// Built the first time something needs it (an agent is enabled, a query is asked) from the static
// colliders of the scene as they are then; rebuild() bakes it again after level geometry changed.
// The bake cuts the level into tiles of 80 cells (16 m) and bakes them on up to 8 threads,
// joined before the call returns (the mesh is the same whatever the thread count); nothing else
// leaves the main thread. Path finding is synchronous. Agents move inside the physics step,
// after the collision world (order()).
class NavigationMesh final : public SceneService {
public:
    // The one agent size the mesh is baked for: the NPCs of every level fit it.
    static constexpr float kAgentRadiusM = 0.4f;
    static constexpr float kAgentHeightM = 1.8f;
    static constexpr float kMaxClimbM = 0.4f;
    static constexpr float kMaxSlopeDeg = 45.0f;
    // 0.2 m cells keep a 100 m level's bake within a frame budget and erode walls to the agent
    // radius in whole cells; scene settings "navigation": {"cellSize": m} overrides it.
    static constexpr float kDefaultCellSizeM = 0.2f;
    static constexpr float kMinCellSizeM = 0.05f;
    static constexpr float kMaxCellSizeM = 1.0f;
    // Query end points (findPath, setDestination) snap to the mesh within this box: a target may
    // stand inside an obstacle's footprint or a metre or two above the floor (an object's pivot).
    static constexpr float kSnapHorizontalM = 2.0f;
    static constexpr float kSnapVerticalM = 2.0f;
    // An agent is put on the mesh when enabled if the mesh is within this distance below or
    // above it, and within twice its radius sideways.
    static constexpr float kPlaceVerticalM = 2.0f;
    // A point counts as on the mesh when a polygon lies under or over it this close (the mesh
    // sits up to a quarter cell above the surface it was baked from).
    static constexpr float kOnMeshVerticalM = 0.5f;
    static constexpr float kOnMeshSidewaysM = 0.01f;
    static constexpr int kPhysicsOrder = 100;  // after the collision world and default services

    explicit NavigationMesh(Scene& scene);
    ~NavigationMesh() override;
    NavigationMesh(const NavigationMesh&) = delete;
    NavigationMesh& operator=(const NavigationMesh&) = delete;

    void physicsStep(float fixedDeltaTime) override;
    int order() const override { return kPhysicsOrder; }

    // Building --------------------------------------------------------------------------------
    // Bakes the mesh again from the colliders as they are now; every enabled agent is placed
    // again where it stands and walks on to the destination it had.
    void rebuild();
    // Builds now if nothing has yet; true when there is a mesh with at least one polygon.
    bool hasMesh();
    const NavigationBuildInfo& buildInfo();
    float cellSize() const { return cellSize_; }

    // Queries (each builds the mesh first if needed) -----------------------------------------------
    // The closest point of the mesh within maxDistance of `point`, if any.
    std::optional<glm::vec3> sampleNearest(const glm::vec3& point, float maxDistance);
    // The corners of the shortest path from `from` to `to`, both ends snapped to the mesh (see
    // kSnap...). Empty when an end is not near the mesh. When `to` cannot be reached, the path
    // ends at the reachable point nearest to it.
    std::vector<glm::vec3> findPath(const glm::vec3& from, const glm::vec3& to);
    // True when a polygon lies directly under or over `point`, within kOnMeshVerticalM (and
    // kOnMeshSidewaysM, so a point on a polygon's edge counts).
    bool isOnMesh(const glm::vec3& point);

    // Agents currently walking on the mesh (enabled and placed).
    int agentsOnMesh() const;

private:
    friend class NavMeshAgent;
    struct Impl;

    void ensureBuilt();
    void build();
    // Agent side; the agent calls these from its hooks and operations.
    void attach(NavMeshAgent& agent);
    void detach(NavMeshAgent& agent);
    // Puts the agent on the mesh below or above `position`; false (off the mesh) if none is near.
    bool place(NavMeshAgent& agent, const glm::vec3& position);
    // A new crowd of `capacity` with every agent on the mesh moved over, paths and all.
    void reseat(int capacity);
    bool requestPath(NavMeshAgent& agent, const glm::vec3& target);
    bool warp(NavMeshAgent& agent, const glm::vec3& position);
    float remainingDistance(const NavMeshAgent& agent) const;
    glm::vec3 velocity(const NavMeshAgent& agent) const;
    glm::vec3 pathEnd(const NavMeshAgent& agent) const;
    bool hasPath(const NavMeshAgent& agent) const;
    bool pathPending(const NavMeshAgent& agent) const;

    Scene& scene_;
    float cellSize_ = kDefaultCellSizeM;
    bool built_ = false;
    NavigationBuildInfo info_;
    std::vector<NavMeshAgent*> agents_;  // enabled agents, on the mesh or not
    std::unique_ptr<Impl> impl_;
};

// Registers the navigation components (NavMeshAgent) under their content names.
void registerNavigationComponents(Registry& registry);

}  // namespace sr
