#include "platform/engine/Navigation.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <glm/gtc/type_ptr.hpp>
#include <limits>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/NavMeshAgent.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"

namespace sr {

namespace {

// Recast and Detour objects, freed by their own functions.
template <class T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, Freer<dtNavMesh, dtFreeNavMesh>>;
using QueryPtr = std::unique_ptr<dtNavMeshQuery, Freer<dtNavMeshQuery, dtFreeNavMeshQuery>>;
using CrowdPtr = std::unique_ptr<dtCrowd, Freer<dtCrowd, dtFreeCrowd>>;
using HeightfieldPtr = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using CompactPtr = std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContoursPtr = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;
using DetailPtr = std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

constexpr unsigned short kWalkFlag = 1;  // every polygon; the default query filter passes it
constexpr int kQueryNodes = 8192;        // enough for a path across a 100 m level of crates
constexpr int kQueryPathPolys = 2048;    // a path of more polygons ends as near as it got
// The crowd is handed the next stretch of an agent's path, not all of it: it walks its corridor
// from the agent to the corridor's end at every step to find the next corners, so a long
// corridor over open ground costs a long walk per agent per step. The rest follows as the agent
// gets there.
constexpr int kCorridorPolys = 32;
constexpr int kCorridorMaxPolys = 255;  // the crowd's corridors hold 256
constexpr int kMaxCorners = 256;
constexpr int kFirstCrowdCapacity = 64;  // grows by doubling
constexpr float kCrowdMaxAgentRadiusM = 1.0f;
// Agents and walls this many radii away (3.2 m for 0.4 m, about a second's walk; 2.4 m in a
// crowd) are steered around; farther ones are left to the next steps.
constexpr float kCollisionRangeRadii = 8.0f;
constexpr float kCrowdCollisionRangeRadii = 6.0f;
// Steering: fine while a level's few agents walk, coarser (and without the per-step shortcut
// search) once more than kCrowdAgents do, so a crowd of 200 stays within a millisecond a step.
constexpr unsigned char kAvoidFine = 0, kAvoidCoarse = 1;
constexpr int kCrowdAgents = 64;
// A level much larger than this at the chosen cell size is a content mistake, not something to
// allocate gigabytes for.
constexpr long kMaxGridCells = 25'000'000;
// Below this the direction of travel is mostly avoidance jitter; turning to it would twitch.
constexpr float kTurnMinSpeedMps = 0.1f;
// Bake parameters that follow from the agent and the cell size.
constexpr float kEdgeMaxLenM = 12.0f;
constexpr float kEdgeMaxErrorCells = 1.5f;  // the top of the usual range: fewer, larger polygons
constexpr int kRegionMinCells = 8 * 8;      // islands smaller than this (2.6 m² at 0.2 m) are dropped
constexpr int kRegionMergeCells = 20 * 20;
constexpr float kDetailSampleCells = 6.0f;
constexpr float kDetailMaxErrorCells = 1.0f;
// Cells a quarter as tall as wide: the mesh sits up to one cell height above the surface it was
// baked from, and 5 cm keeps feet on the floor; spans are runs, so this costs nothing sideways.
constexpr float kCellHeightPerSize = 0.25f;
// 16 m tiles at 0.2 m cells: a 100 m level bakes as 36 tiles. Smaller tiles spread better over
// cores but redo more of their neighbours' border cells.
constexpr int kTileCells = 80;
constexpr int kMaxBakeThreads = 8;
// Detour's 32-bit polygon references keep at least 10 bits for the salt.
constexpr int kPolyRefBits = 22;
constexpr int kMaxTileBits = 14;
// Looking for the nearest reachable point to a target that cannot be reached.
constexpr int kIslandSearchPolys = 4096;
constexpr float kIslandSearchStartM = 2.0f;
constexpr float kIslandSearchMaxM = 1024.0f;

// Keeps the first error Recast reports, for the log line of a failed bake.
class BuildContext : public rcContext {
public:
    BuildContext() : rcContext(true) {}
    std::string firstError;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR && firstError.empty()) firstError.assign(msg, static_cast<std::size_t>(len));
    }
};

struct Baked {
    NavMeshPtr nav;
    int polygons = 0;
    int vertices = 0;
    std::string error;  // empty: a mesh, or nothing walkable to make one of
};

// A solid goes into the heightfield in two parts. Its steep faces (walls, the sides of a crate)
// are rasterised as triangles, unwalkable: that covers every cell they touch, so a wall thinner
// than a cell still blocks. Everything else is filled as one column per cell whose centre the
// solid covers, from its bottom to its top: rasterising only the shell would show the floor
// under a crate through the crate's hollow inside, and one span per column is much cheaper than
// rasterising a level's big floors face by face. A column is walkable where the solid is and its
// top face is no steeper than the slope limit.
struct Plane {
    glm::vec3 n;
    float d;
};
struct PreparedSolid {
    std::vector<Plane> planes;  // outward; the solid is where n.p <= d for all
    glm::vec3 lo{0}, hi{0};
    std::vector<int> steepTriangles;
    bool walkable = false;
};

std::vector<PreparedSolid> prepareSolids(const NavigationGeometry& geo, float minWalkableNormalY) {
    std::vector<PreparedSolid> out;
    out.reserve(geo.solids.size());
    const auto vertex = [&](int i) {
        const float* p = &geo.vertices[static_cast<std::size_t>(i) * 3];
        return glm::vec3(p[0], p[1], p[2]);
    };
    for (const auto& s : geo.solids) {
        PreparedSolid& ps = out.emplace_back();
        ps.walkable = s.walkable;
        ps.lo = glm::vec3(std::numeric_limits<float>::max());
        ps.hi = glm::vec3(-std::numeric_limits<float>::max());
        for (int t = s.firstTriangle; t < s.firstTriangle + s.triangleCount; ++t) {
            const int* tri = &geo.triangles[static_cast<std::size_t>(t) * 3];
            const glm::vec3 a = vertex(tri[0]), b = vertex(tri[1]), c = vertex(tri[2]);
            const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
            ps.lo = glm::min(ps.lo, glm::min(a, glm::min(b, c)));
            ps.hi = glm::max(ps.hi, glm::max(a, glm::max(b, c)));
            if (std::fabs(n.y) < minWalkableNormalY)
                ps.steepTriangles.insert(ps.steepTriangles.end(), {tri[0], tri[1], tri[2]});
            const float d = glm::dot(n, a);
            // The two triangles of a face give one plane.
            const bool same = !ps.planes.empty() && glm::dot(ps.planes.back().n, n) > 0.99999f &&
                              std::fabs(ps.planes.back().d - d) < 1e-4f;
            if (!same) ps.planes.push_back({n, d});
        }
    }
    return out;
}

// A whole number of cells as an int no lower than `lo` and no higher than `hi`, clamped while it is
// still a float: a float past int's range (or NaN) has no int to become.
int cellIndex(float cells, int lo, int hi) {
    if (!(cells > static_cast<float>(lo))) return lo;
    if (!(cells < static_cast<float>(hi))) return hi;
    return static_cast<int>(cells);
}

void fillColumns(rcContext& ctx, const PreparedSolid& s, const rcConfig& cfg, float minWalkableNormalY,
                 rcHeightfield& hf) {
    constexpr float kFlat = 1e-6f, kSlack = 1e-4f;
    const int z0 = cellIndex(std::floor((s.lo.z - cfg.bmin[2]) / cfg.cs), 0, cfg.height);
    const int z1 = cellIndex(std::floor((s.hi.z - cfg.bmin[2]) / cfg.cs), -1, cfg.height - 1);
    const float ich = 1.0f / cfg.ch;
    for (int z = z0; z <= z1; ++z) {
        const float cz = cfg.bmin[2] + (static_cast<float>(z) + 0.5f) * cfg.cs;
        // The upright faces bound the row's run of cells; the others give each column's ends.
        float xlo = s.lo.x, xhi = s.hi.x;
        for (const Plane& p : s.planes) {
            if (std::fabs(p.n.y) >= kFlat) continue;
            const float rest = p.d - p.n.z * cz;
            if (std::fabs(p.n.x) < kFlat) {
                if (rest < -kSlack) xhi = xlo - 1;  // the row misses the solid
            } else if (p.n.x > 0) {
                xhi = std::min(xhi, (rest + kSlack) / p.n.x);
            } else {
                xlo = std::max(xlo, (rest + kSlack) / p.n.x);
            }
        }
        if (!(xlo <= xhi)) continue;
        // Cells whose centre lies in [xlo, xhi].
        const int x0 = cellIndex(std::ceil((xlo - cfg.bmin[0]) / cfg.cs - 0.5f), 0, cfg.width);
        const int x1 = cellIndex(std::floor((xhi - cfg.bmin[0]) / cfg.cs - 0.5f), -1, cfg.width - 1);
        for (int x = x0; x <= x1; ++x) {
            const float cx = cfg.bmin[0] + (static_cast<float>(x) + 0.5f) * cfg.cs;
            // Where the vertical line through the cell's centre runs inside every face plane.
            float bottom = -std::numeric_limits<float>::max(), top = std::numeric_limits<float>::max();
            float topNormalY = 0;
            for (const Plane& p : s.planes) {
                if (std::fabs(p.n.y) < kFlat) continue;
                const float t = (p.d - p.n.x * cx - p.n.z * cz) / p.n.y;
                if (p.n.y > 0) {
                    if (t < top) {
                        top = t;
                        topNormalY = p.n.y;
                    }
                } else {
                    bottom = std::max(bottom, t);
                }
            }
            // A column no face closes above or below (a solid flattened to its sides) holds nothing.
            const float unbounded = std::numeric_limits<float>::max();
            if (!(bottom < top) || !(bottom > -unbounded && top < unbounded) || top <= cfg.bmin[1] ||
                bottom >= cfg.bmax[1]) {
                continue;
            }
            const int smin = cellIndex(std::floor((bottom - cfg.bmin[1]) * ich), 0, RC_SPAN_MAX_HEIGHT - 1);
            const int smax = cellIndex(std::ceil((top - cfg.bmin[1]) * ich), smin + 1, RC_SPAN_MAX_HEIGHT);
            const bool walkable = s.walkable && topNormalY >= minWalkableNormalY;
            rcAddSpan(&ctx,
                      hf,
                      x,
                      z,
                      static_cast<unsigned short>(smin),
                      static_cast<unsigned short>(smax),
                      walkable ? RC_WALKABLE_AREA : RC_NULL_AREA,
                      cfg.walkableClimb);
        }
    }
}

// One tile's mesh data, ready for dtNavMesh::addTile (null data: nothing walkable there).
struct TileResult {
    unsigned char* data = nullptr;
    int size = 0;
    int polygons = 0;
    int vertices = 0;
    std::string error;
};

TileResult bakeTile(const NavigationGeometry& geo, const std::vector<PreparedSolid>& solids, const rcConfig& level,
                    int tx, int tz, float minWalkableNormalY) {
    TileResult out;
    BuildContext ctx;
    rcConfig cfg = level;
    // Each tile sees a border of its neighbours' cells, so erosion and regions agree at the seams.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.width;
    const float tileM = static_cast<float>(cfg.tileSize) * cfg.cs,
                borderM = static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[0] = level.bmin[0] + static_cast<float>(tx) * tileM - borderM;
    cfg.bmin[2] = level.bmin[2] + static_cast<float>(tz) * tileM - borderM;
    cfg.bmax[0] = level.bmin[0] + static_cast<float>(tx + 1) * tileM + borderM;
    cfg.bmax[2] = level.bmin[2] + static_cast<float>(tz + 1) * tileM + borderM;

    std::vector<const PreparedSolid*> here;
    bool anyWalkable = false;
    for (const auto& s : solids) {
        if (s.hi.x < cfg.bmin[0] || s.lo.x > cfg.bmax[0] || s.hi.z < cfg.bmin[2] || s.lo.z > cfg.bmax[2]) {
            continue;
        }
        here.push_back(&s);
        anyWalkable = anyWalkable || s.walkable;
    }
    if (!anyWalkable) return out;

    const auto fail = [&](const char* step) {
        out.error = std::string(step) + (ctx.firstError.empty() ? "" : ": " + ctx.firstError);
        return out;
    };
    HeightfieldPtr solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        return fail("out of memory for the heightfield");
    }
    std::vector<int> steep;
    for (const PreparedSolid* s : here) {
        fillColumns(ctx, *s, cfg, minWalkableNormalY, *solid);
        steep.insert(steep.end(), s->steepTriangles.begin(), s->steepTriangles.end());
    }
    const std::vector<unsigned char> steepAreas(steep.size() / 3, RC_NULL_AREA);
    if (!steep.empty() && !rcRasterizeTriangles(&ctx,
                                                geo.vertices.data(),
                                                geo.vertexCount(),
                                                steep.data(),
                                                steepAreas.data(),
                                                static_cast<int>(steep.size() / 3),
                                                *solid,
                                                cfg.walkableClimb)) {
        return fail("rasterising the colliders failed");
    }
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    CompactPtr chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        return fail("building the compact heightfield failed");
    }
    solid.reset();
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("eroding by the agent radius failed");
    if (!rcBuildDistanceField(&ctx, *chf)) return fail("building the distance field failed");
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
        return fail("building regions failed");
    }
    ContoursPtr cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        return fail("tracing contours failed");
    }
    if (cset->nconts == 0) return out;  // walkable surfaces too small or all covered
    PolyMeshPtr pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("building polygons failed");
    if (pmesh->npolys == 0) return out;
    DetailPtr dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        return fail("building the height detail failed");
    }
    for (int i = 0; i < pmesh->npolys; ++i) {
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    }

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = NavigationMesh::kAgentHeightM;
    params.walkableRadius = NavigationMesh::kAgentRadiusM;
    params.walkableClimb = NavigationMesh::kMaxClimbM;
    params.tileX = tx;
    params.tileY = tz;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    if (!dtCreateNavMeshData(&params, &out.data, &out.size)) return fail("packing the navigation mesh failed");
    out.polygons = pmesh->npolys;
    out.vertices = pmesh->nverts;
    return out;
}

unsigned int nextPow2(unsigned int v) {
    unsigned int p = 1;
    while (p < v) p <<= 1;
    return p;
}

int log2Floor(unsigned int v) {
    int r = 0;
    while (v >>= 1) ++r;
    return r;
}

// The level is cut into square tiles baked independently (each with a border of its neighbours'
// cells), so a large level spreads over the machine's cores and no tile outgrows Detour's 16-bit
// vertex indices. The tiles are joined in a fixed order, so the mesh does not depend on how many
// threads baked it; the caller gets it back only when every tile is done.
Baked bake(const NavigationGeometry& geo, float cs) {
    Baked out;
    if (geo.walkableTriangleCount() == 0) return out;
    const float ch = cs * kCellHeightPerSize;

    rcConfig cfg{};
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = NavigationMesh::kMaxSlopeDeg;
    cfg.walkableHeight = static_cast<int>(std::ceil(NavigationMesh::kAgentHeightM / ch));
    cfg.walkableClimb = static_cast<int>(std::floor(NavigationMesh::kMaxClimbM / ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(NavigationMesh::kAgentRadiusM / cs));
    cfg.maxEdgeLen = static_cast<int>(kEdgeMaxLenM / cs);
    cfg.maxSimplificationError = kEdgeMaxErrorCells;
    cfg.minRegionArea = kRegionMinCells;
    cfg.mergeRegionArea = kRegionMergeCells;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = cs * kDetailSampleCells;
    cfg.detailSampleMaxError = ch * kDetailMaxErrorCells;
    cfg.tileSize = kTileCells;

    // The grid spans the walkable surfaces sideways (obstacles beyond them cannot matter) and
    // everything upwards (a low ceiling over a floor does).
    const float* v = geo.vertices.data();
    const int nv = geo.vertexCount();
    const int* tris = geo.triangles.data();
    bool first = true;
    for (const auto& solid : geo.solids) {
        if (!solid.walkable) continue;
        for (int i = solid.firstTriangle * 3; i < (solid.firstTriangle + solid.triangleCount) * 3; ++i) {
            const float* p = &v[tris[i] * 3];
            for (int k = 0; k < 3; k += 2) {
                cfg.bmin[k] = first ? p[k] : std::min(cfg.bmin[k], p[k]);
                cfg.bmax[k] = first ? p[k] : std::max(cfg.bmax[k], p[k]);
            }
            first = false;
        }
    }
    cfg.bmin[1] = v[1];
    cfg.bmax[1] = v[1];
    for (int i = 0; i < nv; ++i) {
        cfg.bmin[1] = std::min(cfg.bmin[1], v[i * 3 + 1]);
        cfg.bmax[1] = std::max(cfg.bmax[1], v[i * 3 + 1]);
    }
    for (int k = 0; k < 3; k += 2) {
        cfg.bmin[k] -= cs;
        cfg.bmax[k] += cs;
    }
    cfg.bmax[1] += NavigationMesh::kAgentHeightM;
    // Measured in doubles first: the grid's size in cells becomes an int only once it is known to
    // fit. Twice the limit leaves room for rounding; the check on whole cells below is the limit.
    const double cellsAcross = (static_cast<double>(cfg.bmax[0]) - cfg.bmin[0]) / cs,
                 cellsDeep = (static_cast<double>(cfg.bmax[2]) - cfg.bmin[2]) / cs;
    const bool fits = cellsAcross * cellsDeep <= 2.0 * static_cast<double>(kMaxGridCells);
    int gridW = 0, gridH = 0;
    if (fits) rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &gridW, &gridH);
    const int tilesX = (gridW + kTileCells - 1) / kTileCells, tilesZ = (gridH + kTileCells - 1) / kTileCells;
    const int tileCount = tilesX * tilesZ;
    const int tileBits = log2Floor(nextPow2(static_cast<unsigned int>(tileCount)));
    if (!fits || static_cast<long>(gridW) * gridH > kMaxGridCells || tileBits > kMaxTileBits ||
        (cfg.bmax[1] - cfg.bmin[1]) / ch > static_cast<float>(RC_SPAN_MAX_HEIGHT)) {
        char text[200];
        std::snprintf(text,
                      sizeof text,
                      "the level (%.0f m by %.0f m, %.0f m high) is too large for %.2f m cells",
                      static_cast<double>(cfg.bmax[0] - cfg.bmin[0]),
                      static_cast<double>(cfg.bmax[2] - cfg.bmin[2]),
                      static_cast<double>(cfg.bmax[1] - cfg.bmin[1]),
                      static_cast<double>(cs));
        out.error = text;
        return out;
    }

    const float minWalkableNormalY = std::cos(glm::radians(cfg.walkableSlopeAngle));
    const std::vector<PreparedSolid> solids = prepareSolids(geo, minWalkableNormalY);
    std::vector<TileResult> tiles(static_cast<std::size_t>(tileCount));
    std::atomic<int> next{0};
    const auto work = [&] {
        for (int i; (i = next.fetch_add(1)) < tileCount;) {
            tiles[static_cast<std::size_t>(i)] = bakeTile(geo, solids, cfg, i % tilesX, i / tilesX, minWalkableNormalY);
        }
    };
    const int threads =
        std::min({tileCount, kMaxBakeThreads, std::max(1, static_cast<int>(std::thread::hardware_concurrency()))});
    {
        std::vector<std::jthread> pool;
        for (int t = 1; t < threads; ++t) pool.emplace_back(work);
        work();
    }

    NavMeshPtr nav(dtAllocNavMesh());
    dtNavMeshParams np{};
    rcVcopy(np.orig, cfg.bmin);
    np.tileWidth = static_cast<float>(kTileCells) * cs;
    np.tileHeight = np.tileWidth;
    np.maxTiles = 1 << tileBits;
    np.maxPolys = 1 << (kPolyRefBits - tileBits);
    const bool ready = nav && !dtStatusFailed(nav->init(&np));
    for (TileResult& t : tiles) {
        if (!t.error.empty() && out.error.empty()) out.error = t.error;
        if (!t.data) continue;
        if (!ready || !out.error.empty() || t.polygons > np.maxPolys ||
            dtStatusFailed(nav->addTile(t.data, t.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            if (out.error.empty()) out.error = "a tile of the navigation mesh would not load";
            dtFree(t.data);
            continue;
        }
        out.polygons += t.polygons;
        out.vertices += t.vertices;
    }
    if (out.error.empty() && out.polygons > 0) out.nav = std::move(nav);
    return out;
}

float horizontalYaw(const glm::quat& q) {
    const glm::vec3 f = q * glm::vec3(0, 0, 1);
    return std::atan2(f.x, f.z) * mathf::kRad2Deg;
}

}  // namespace

struct NavigationMesh::Impl {
    NavMeshPtr nav;
    QueryPtr query;
    CrowdPtr crowd;
    int capacity = 0;
    dtQueryFilter filter;
    // What an agent has still to walk past the end of the corridor the crowd holds (by crowd
    // index).
    struct Plan {
        std::vector<dtPolyRef> rest;
        std::size_t next = 0;     // first polygon of `rest` not yet handed to the crowd
        dtPolyRef windowEnd = 0;  // the corridor's last polygon when it was handed over
        float goal[3] = {0, 0, 0};
        bool more() const { return next < rest.size(); }
    };
    std::vector<Plan> plans;
    std::vector<dtPolyRef> scratch;

    Plan& plan(int index) {
        if (static_cast<std::size_t>(index) >= plans.size()) plans.resize(static_cast<std::size_t>(index) + 1);
        return plans[static_cast<std::size_t>(index)];
    }

    // Hands the crowd `count` polygons as the agent's corridor, ending at the goal when nothing
    // is left to follow, else at the point of the last polygon nearest the goal.
    void setWindow(dtCrowdAgent& ag, Plan& p, const dtPolyRef* polys, int count) const {
        float end[3];
        if (p.more()) {
            query->closestPointOnPoly(polys[count - 1], p.goal, end, nullptr);
        } else {
            dtVcopy(end, p.goal);
        }
        ag.corridor.setCorridor(end, polys, count);
        p.windowEnd = polys[count - 1];
        // The crowd takes the corridor's end for the target, so it never plans a path of its own.
        ag.targetRef = polys[count - 1];
        dtVcopy(ag.targetPos, end);
    }

    // Moves the next stretch of the plan into the crowd once the agent is half way through its
    // corridor or can see the corridor's end. False when the crowd has changed the corridor's
    // end itself (the caller plans afresh).
    bool extend(dtCrowdAgent& ag, Plan& p) {
        if (!p.more() || ag.targetState != DT_CROWDAGENT_TARGET_VALID) return true;
        const int n = ag.corridor.getPathCount();
        const bool endInSight = ag.ncorners > 0 && (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END);
        if (n >= kCorridorPolys / 2 && !endInSight) return true;
        if (n == 0 || ag.corridor.getLastPoly() != p.windowEnd) return false;
        scratch.assign(ag.corridor.getPath(), ag.corridor.getPath() + n);
        // A window's worth more, within what a corridor holds.
        const std::size_t room = static_cast<std::size_t>(std::max(0, kCorridorMaxPolys - n));
        const std::size_t take = std::min({p.rest.size() - p.next, static_cast<std::size_t>(kCorridorPolys), room});
        if (take == 0) return true;
        scratch.insert(scratch.end(),
                       p.rest.begin() + static_cast<std::ptrdiff_t>(p.next),
                       p.rest.begin() + static_cast<std::ptrdiff_t>(p.next + take));
        p.next += take;
        setWindow(ag, p, scratch.data(), static_cast<int>(scratch.size()));
        return true;
    }

    void removeAgent(NavMeshAgent& a) {
        if (crowd && a.crowdIndex_ >= 0) {
            crowd->removeAgent(a.crowdIndex_);
            plan(a.crowdIndex_) = {};
        }
        a.crowdIndex_ = -1;
    }

    // The connected part of the mesh each polygon belongs to, per tile index and polygon index:
    // a target in another part cannot be walked to, so the nearest point of the agent's own part
    // is taken instead.
    std::vector<std::vector<int>> islands;

    int islandOf(dtPolyRef ref) const {
        const unsigned int tile = nav->decodePolyIdTile(ref), poly = nav->decodePolyIdPoly(ref);
        return tile < islands.size() && poly < islands[tile].size() ? islands[tile][poly] : -1;
    }

    void findIslands() {
        islands.assign(static_cast<std::size_t>(nav->getMaxTiles()), {});
        const dtNavMesh& mesh = *nav;
        for (int i = 0; i < mesh.getMaxTiles(); ++i) {
            const dtMeshTile* tile = mesh.getTile(i);
            if (!tile->header) continue;
            islands[static_cast<std::size_t>(i)].assign(static_cast<std::size_t>(tile->header->polyCount), -1);
        }
        int count = 0;
        std::vector<dtPolyRef> open;
        for (int i = 0; i < mesh.getMaxTiles(); ++i) {
            const dtMeshTile* tile = mesh.getTile(i);
            if (!tile->header) continue;
            const dtPolyRef base = mesh.getPolyRefBase(tile);
            for (int p = 0; p < tile->header->polyCount; ++p) {
                if (islands[static_cast<std::size_t>(i)][static_cast<std::size_t>(p)] >= 0) continue;
                const int id = count++;
                islands[static_cast<std::size_t>(i)][static_cast<std::size_t>(p)] = id;
                open.assign(1, base | static_cast<dtPolyRef>(p));
                while (!open.empty()) {
                    const dtPolyRef ref = open.back();
                    open.pop_back();
                    const dtMeshTile* t = nullptr;
                    const dtPoly* poly = nullptr;
                    mesh.getTileAndPolyByRefUnsafe(ref, &t, &poly);
                    for (unsigned int k = poly->firstLink; k != DT_NULL_LINK; k = t->links[k].next) {
                        const dtPolyRef next = t->links[k].ref;
                        if (!next) continue;
                        int& slot = islands[mesh.decodePolyIdTile(next)][mesh.decodePolyIdPoly(next)];
                        if (slot >= 0) continue;
                        slot = id;
                        open.push_back(next);
                    }
                }
            }
        }
    }

    // Where to walk to for `target` (snapped to `endRef`, `end`) from the part of the mesh that
    // `startRef` is in: the target itself if it is in that part, else that part's point nearest
    // to it, looked for in boxes that double until the best point found lies inside the box.
    dtPolyRef reachableGoal(dtPolyRef startRef, dtPolyRef endRef, const float* target, float* end) const {
        const int island = islandOf(startRef);
        if (islandOf(endRef) == island) return endRef;
        std::vector<dtPolyRef> polys(kIslandSearchPolys);
        dtPolyRef best = 0;
        float bestDistance = std::numeric_limits<float>::max();
        for (float half = kIslandSearchStartM; half <= kIslandSearchMaxM; half *= 2) {
            const float ext[3] = {half, half, half};
            int n = 0;
            query->queryPolygons(target, ext, &filter, polys.data(), &n, kIslandSearchPolys);
            for (int i = 0; i < n; ++i) {
                if (islandOf(polys[static_cast<std::size_t>(i)]) != island) continue;
                float p[3];
                query->closestPointOnPoly(polys[static_cast<std::size_t>(i)], target, p, nullptr);
                const float d = dtVdist(p, target);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = polys[static_cast<std::size_t>(i)];
                    dtVcopy(end, p);
                }
            }
            if (best && bestDistance <= half) break;
        }
        return best;
    }

    // The nearest mesh point inside the box of `halfExtents` around `p`. (Detour looks at every
    // polygon whose bounds reach into the box, so its nearest point may lie well outside it.)
    dtPolyRef nearest(const glm::vec3& p, const glm::vec3& halfExtents, float* out) const {
        dtPolyRef ref = 0;
        if (!query) return 0;
        query->findNearestPoly(glm::value_ptr(p), glm::value_ptr(halfExtents), &filter, &ref, out);
        if (!ref) return 0;
        for (int k = 0; k < 3; ++k) {
            if (std::fabs(out[k] - p[k]) > halfExtents[k]) return 0;
        }
        return ref;
    }

    dtCrowdAgent* agent(const NavMeshAgent& a) const {
        return crowd && a.crowdIndex_ >= 0 ? crowd->getEditableAgent(a.crowdIndex_) : nullptr;
    }

    void makeCrowd(int maxAgents) {
        crowd.reset(dtAllocCrowd());
        capacity = maxAgents;
        plans.assign(static_cast<std::size_t>(maxAgents), {});
        if (!crowd || !crowd->init(maxAgents, kCrowdMaxAgentRadiusM, nav.get())) {
            crowd.reset();
            capacity = 0;
            return;
        }
        // Two rings of five directions, refined twice for a level's handful of NPCs and once for a
        // big crowd: the finer default costs several times as much per agent for little a player
        // can see.
        dtObstacleAvoidanceParams p = *crowd->getObstacleAvoidanceParams(0);
        p.adaptiveDivs = 5;
        p.adaptiveRings = 2;
        p.adaptiveDepth = 2;
        crowd->setObstacleAvoidanceParams(kAvoidFine, &p);
        p.adaptiveDepth = 1;
        crowd->setObstacleAvoidanceParams(kAvoidCoarse, &p);
    }
};

namespace {

dtCrowdAgentParams agentParams(const NavMeshAgent& a, bool halted, unsigned char avoidance = kAvoidFine) {
    dtCrowdAgentParams p{};
    p.radius = std::max(0.01f, a.radius);
    p.height = std::max(0.01f, a.height);
    p.maxAcceleration = std::max(0.0f, a.acceleration);
    p.maxSpeed = halted ? 0.0f : std::max(0.0f, a.speed);
    p.collisionQueryRange = p.radius * kCollisionRangeRadii;
    p.pathOptimizationRange = p.radius * 30;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                    DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    p.obstacleAvoidanceType = avoidance;
    p.queryFilterType = 0;
    return p;
}

// True once the end of the path is within the stopping distance along the corners the crowd
// found at its last update.
bool withinStoppingDistance(const dtCrowdAgent& ag, float stoppingDistance) {
    if (stoppingDistance <= 0 || ag.targetState != DT_CROWDAGENT_TARGET_VALID || ag.ncorners == 0) {
        return false;
    }
    if (!(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)) return false;
    float d = dtVdist(ag.npos, &ag.cornerVerts[0]);
    for (int i = 1; i < ag.ncorners && d <= stoppingDistance; ++i) {
        d += dtVdist(&ag.cornerVerts[(i - 1) * 3], &ag.cornerVerts[i * 3]);
    }
    return d <= stoppingDistance;
}

glm::vec3 placeExtents(const NavMeshAgent& a) {
    const float side = 2 * std::max(0.01f, a.radius);
    return {side, NavigationMesh::kPlaceVerticalM, side};
}

bool hasTarget(const dtCrowdAgent& ag) {
    return ag.targetState == DT_CROWDAGENT_TARGET_VALID || ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

// Construction and settings ---------------------------------------------------------------------

NavigationMesh::NavigationMesh(Scene& scene) : scene_(scene), impl_(std::make_unique<Impl>()) {
    const nlohmann::json& settings = scene.settings();
    const auto it = settings.find("navigation");
    if (it == settings.end()) return;
    Log& log = scene.engine().log();
    const std::string where = "scenes/" + scene.name() + ".json: settings.navigation";
    if (!it->is_object()) {
        log.error(where + ": expected an object, got " + describeJson(*it));
        return;
    }
    for (const auto& [key, value] : it->items()) {
        if (key != "cellSize") {
            log.error(where + "." + key + ": not a navigation setting (known: cellSize)");
            continue;
        }
        const bool ok = value.is_number() && value.get<float>() >= kMinCellSizeM && value.get<float>() <= kMaxCellSizeM;
        if (!ok) {
            log.error(where + ".cellSize: expected metres from 0.05 to 1, got " + describeJson(value) + "; using 0.2");
            continue;
        }
        cellSize_ = value.get<float>();
    }
}

NavigationMesh::~NavigationMesh() {
    for (NavMeshAgent* a : agents_) {
        a->mesh_ = nullptr;
        a->crowdIndex_ = -1;
    }
}

// Building ------------------------------------------------------------------------------------------

void NavigationMesh::ensureBuilt() {
    if (!built_) build();
}

bool NavigationMesh::hasMesh() {
    ensureBuilt();
    return impl_->nav != nullptr;
}

const NavigationBuildInfo& NavigationMesh::buildInfo() {
    ensureBuilt();
    return info_;
}

void NavigationMesh::rebuild() { build(); }

void NavigationMesh::build() {
    const auto started = std::chrono::steady_clock::now();
    built_ = true;
    for (NavMeshAgent* a : agents_) a->crowdIndex_ = -1;
    impl_->crowd.reset();
    impl_->capacity = 0;
    impl_->query.reset();
    impl_->nav.reset();
    impl_->islands.clear();
    info_ = {};

    const NavigationGeometry geo = collectNavigationGeometry(scene_);
    info_.inputTriangles = geo.triangleCount();
    Baked baked = bake(geo, cellSize_);
    Log& log = scene_.engine().log();
    const std::string sceneLabel = "scenes/" + scene_.name() + ".json";
    if (!baked.error.empty()) {
        log.error("navigation: " + sceneLabel + ": no navigation mesh: " + baked.error);
    } else if (baked.nav) {
        impl_->query.reset(dtAllocNavMeshQuery());
        if (!impl_->query || dtStatusFailed(impl_->query->init(baked.nav.get(), kQueryNodes))) {
            impl_->query.reset();
            log.error("navigation: " + sceneLabel + ": no navigation mesh: out of memory for its queries");
        } else {
            impl_->nav = std::move(baked.nav);
            impl_->findIslands();
            info_.polygons = baked.polygons;
            info_.vertices = baked.vertices;
        }
    }
    info_.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (baked.error.empty()) {
        char text[200];
        if (impl_->nav) {
            // No build time here: the log goes into the trace, and two runs of one seed must
            // trace alike. The time stays in info() for tools and benchmarks.
            std::snprintf(text,
                          sizeof text,
                          "%d polygons from %zu colliders (%d triangles), %.2f m cells",
                          info_.polygons,
                          geo.solids.size(),
                          geo.triangleCount(),
                          static_cast<double>(cellSize_));
        } else {
            std::snprintf(text, sizeof text, "no walkable surface among %zu colliders", geo.solids.size());
        }
        log.info("navigation: " + sceneLabel + ": " + text);
    }

    // Everyone enabled stands where they stood and walks on to where they were going.
    for (NavMeshAgent* a : agents_) {
        const bool wanted = a->wantsPath_;
        a->wantsPath_ = false;
        if (place(*a, a->transform().position()) && wanted) requestPath(*a, a->target_);
    }
}

// Queries ---------------------------------------------------------------------------------------------

std::optional<glm::vec3> NavigationMesh::sampleNearest(const glm::vec3& point, float maxDistance) {
    ensureBuilt();
    if (!impl_->query || !(maxDistance >= 0)) return std::nullopt;
    float nearest[3];
    if (!impl_->nearest(point, glm::vec3(maxDistance), nearest)) return std::nullopt;
    const glm::vec3 p(nearest[0], nearest[1], nearest[2]);
    if (glm::length(p - point) > maxDistance) return std::nullopt;
    return p;
}

bool NavigationMesh::isOnMesh(const glm::vec3& point) {
    ensureBuilt();
    if (!impl_->query) return false;
    float nearest[3];
    return impl_->nearest(point, {kOnMeshSidewaysM, kOnMeshVerticalM, kOnMeshSidewaysM}, nearest) != 0;
}

std::vector<glm::vec3> NavigationMesh::findPath(const glm::vec3& from, const glm::vec3& to) {
    ensureBuilt();
    std::vector<glm::vec3> corners;
    if (!impl_->query) return corners;
    const glm::vec3 snap(kSnapHorizontalM, kSnapVerticalM, kSnapHorizontalM);
    float start[3], end[3];
    const dtPolyRef startRef = impl_->nearest(from, snap, start);
    dtPolyRef endRef = impl_->nearest(to, snap, end);
    if (!startRef || !endRef) return corners;
    const float wanted[3] = {end[0], end[1], end[2]};
    endRef = impl_->reachableGoal(startRef, endRef, wanted, end);
    if (!endRef) return corners;
    std::vector<dtPolyRef> path(kQueryPathPolys);
    int n = 0;
    impl_->query->findPath(startRef, endRef, start, end, &impl_->filter, path.data(), &n, kQueryPathPolys);
    if (n == 0) return corners;
    if (path[static_cast<std::size_t>(n) - 1] != endRef) {
        impl_->query->closestPointOnPoly(path[static_cast<std::size_t>(n) - 1], end, end, nullptr);
    }
    std::vector<float> pts(kMaxCorners * 3);
    int count = 0;
    impl_->query->findStraightPath(start, end, path.data(), n, pts.data(), nullptr, nullptr, &count, kMaxCorners);
    corners.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) corners.emplace_back(pts[i * 3], pts[i * 3 + 1], pts[i * 3 + 2]);
    return corners;
}

int NavigationMesh::agentsOnMesh() const {
    return static_cast<int>(
        std::count_if(agents_.begin(), agents_.end(), [](const NavMeshAgent* a) { return a->crowdIndex_ >= 0; }));
}

// Agents ----------------------------------------------------------------------------------------------

void NavigationMesh::attach(NavMeshAgent& agent) {
    assert(!agent.mesh_ && "a NavMeshAgent is attached once per enable");
    ensureBuilt();
    agent.mesh_ = this;
    agents_.push_back(&agent);
    place(agent, agent.transform().position());
}

void NavigationMesh::detach(NavMeshAgent& agent) {
    impl_->removeAgent(agent);
    agent.mesh_ = nullptr;
    agent.wantsPath_ = false;
    std::erase(agents_, &agent);
}

bool NavigationMesh::place(NavMeshAgent& agent, const glm::vec3& position) {
    impl_->removeAgent(agent);
    agent.wantsPath_ = false;
    float nearest[3];
    if (!impl_->nearest(position, placeExtents(agent), nearest)) return false;
    if (!impl_->crowd) impl_->makeCrowd(kFirstCrowdCapacity);
    if (!impl_->crowd) return false;
    const dtCrowdAgentParams params = agentParams(agent, agent.stopped_);
    int index = impl_->crowd->addAgent(nearest, &params);
    if (index < 0) {
        reseat(impl_->capacity * 2);
        if (!impl_->crowd) return false;
        index = impl_->crowd->addAgent(nearest, &params);
        if (index < 0) return false;
    }
    agent.crowdIndex_ = index;
    agent.baseOffset_ = position.y - nearest[1];
    agent.transform().setPosition({nearest[0], position.y, nearest[2]});
    return true;
}

void NavigationMesh::reseat(int capacity) {
    struct Saved {
        NavMeshAgent* agent;
        glm::vec3 position;
        glm::vec3 velocity;
        bool wantsPath;
    };
    std::vector<Saved> saved;
    for (NavMeshAgent* a : agents_) {
        if (const dtCrowdAgent* ag = impl_->agent(*a)) {
            saved.push_back(
                {a, {ag->npos[0], ag->npos[1], ag->npos[2]}, {ag->vel[0], ag->vel[1], ag->vel[2]}, a->wantsPath_});
        }
        a->crowdIndex_ = -1;
    }
    impl_->makeCrowd(capacity);
    for (const Saved& s : saved) {
        if (!impl_->crowd) break;
        const dtCrowdAgentParams params = agentParams(*s.agent, s.agent->stopped_);
        const int index = impl_->crowd->addAgent(glm::value_ptr(s.position), &params);
        if (index < 0) continue;
        s.agent->crowdIndex_ = index;
        dtCrowdAgent* ag = impl_->crowd->getEditableAgent(index);
        dtVcopy(ag->vel, glm::value_ptr(s.velocity));
        s.agent->wantsPath_ = false;
        if (s.wantsPath) requestPath(*s.agent, s.agent->target_);
    }
}

bool NavigationMesh::requestPath(NavMeshAgent& agent, const glm::vec3& target) {
    dtCrowdAgent* ag = impl_->agent(agent);
    if (!ag || !impl_->query) return false;
    const dtPolyRef startRef = ag->corridor.getFirstPoly();
    float end[3];
    dtPolyRef endRef = impl_->nearest(target, {kSnapHorizontalM, kSnapVerticalM, kSnapHorizontalM}, end);
    if (!startRef || !endRef) return false;
    const float wanted[3] = {end[0], end[1], end[2]};
    endRef = impl_->reachableGoal(startRef, endRef, wanted, end);
    if (!endRef) return false;
    std::vector<dtPolyRef>& path = impl_->scratch;
    path.resize(kQueryPathPolys);
    int n = 0;
    const dtStatus status =
        impl_->query->findPath(startRef, endRef, ag->npos, end, &impl_->filter, path.data(), &n, kQueryPathPolys);
    if (dtStatusFailed(status) || n == 0) return false;
    Impl::Plan& plan = impl_->plan(agent.crowdIndex_);
    // The goal is reachable, so a path that stops short of it was cut by the search budget: it
    // ends as near as it got.
    if (path[static_cast<std::size_t>(n) - 1] != endRef) {
        impl_->query->closestPointOnPoly(path[static_cast<std::size_t>(n) - 1], end, end, nullptr);
    }
    dtVcopy(plan.goal, end);
    const int window = std::min(n, kCorridorPolys);
    plan.rest.assign(path.begin() + window, path.begin() + n);
    plan.next = 0;
    impl_->setWindow(*ag, plan, path.data(), window);
    ag->boundary.reset();
    ag->partial = false;
    ag->targetPathqRef = DT_PATHQ_INVALID;
    ag->targetReplan = false;
    ag->targetReplanTime = 0;
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    ag->ncorners = 0;  // the last update's corners belong to the old path
    agent.wantsPath_ = true;
    agent.target_ = target;
    return true;
}

bool NavigationMesh::warp(NavMeshAgent& agent, const glm::vec3& position) {
    // Checked first: a failed placement would leave the agent off the mesh.
    float nearest[3];
    if (!impl_->nearest(position, placeExtents(agent), nearest)) return false;
    return place(agent, position);
}

bool NavigationMesh::hasPath(const NavMeshAgent& agent) const {
    const dtCrowdAgent* ag = impl_->agent(agent);
    return ag && agent.wantsPath_ && hasTarget(*ag);
}

bool NavigationMesh::pathPending(const NavMeshAgent& agent) const {
    const dtCrowdAgent* ag = impl_->agent(agent);
    return ag && agent.wantsPath_ && hasTarget(*ag) && ag->targetState != DT_CROWDAGENT_TARGET_VALID;
}

glm::vec3 NavigationMesh::pathEnd(const NavMeshAgent& agent) const {
    if (!impl_->agent(agent)) return glm::vec3(0);
    const float* g = impl_->plan(agent.crowdIndex_).goal;
    return {g[0], g[1], g[2]};
}

float NavigationMesh::remainingDistance(const NavMeshAgent& agent) const {
    const dtCrowdAgent* ag = impl_->agent(agent);
    if (!ag || !hasPath(agent)) return 0;
    const Impl::Plan& plan = impl_->plan(agent.crowdIndex_);
    // The corridor the crowd holds and what is still to follow it.
    std::vector<dtPolyRef> polys(ag->corridor.getPath(), ag->corridor.getPath() + ag->corridor.getPathCount());
    if (plan.more())
        polys.insert(polys.end(), plan.rest.begin() + static_cast<std::ptrdiff_t>(plan.next), plan.rest.end());
    std::vector<float> pts(kMaxCorners * 3);
    int count = 0;
    impl_->query->findStraightPath(ag->npos,
                                   plan.goal,
                                   polys.data(),
                                   static_cast<int>(polys.size()),
                                   pts.data(),
                                   nullptr,
                                   nullptr,
                                   &count,
                                   kMaxCorners);
    float d = 0;
    const float* prev = ag->npos;
    for (int i = 0; i < count; ++i) {
        d += dtVdist(prev, &pts[static_cast<std::size_t>(i) * 3]);
        prev = &pts[static_cast<std::size_t>(i) * 3];
    }
    // Past the last corner there was room for, as the crow flies.
    return d + dtVdist(prev, plan.goal);
}

glm::vec3 NavigationMesh::velocity(const NavMeshAgent& agent) const {
    const dtCrowdAgent* ag = impl_->agent(agent);
    return ag ? glm::vec3(ag->vel[0], ag->vel[1], ag->vel[2]) : glm::vec3(0);
}

void NavigationMesh::physicsStep(float fixedDeltaTime) {
    if (!impl_->crowd || fixedDeltaTime <= 0) return;
    const int walking = agentsOnMesh();
    if (walking == 0) return;
    const unsigned char avoidance = walking > kCrowdAgents ? kAvoidCoarse : kAvoidFine;
    for (NavMeshAgent* a : agents_) {
        dtCrowdAgent* ag = impl_->agent(*a);
        if (!ag) continue;
        Impl::Plan& plan = impl_->plan(a->crowdIndex_);
        if (!impl_->extend(*ag, plan)) requestPath(*a, a->target_);
        const bool arriving = !plan.more() && withinStoppingDistance(*ag, a->stoppingDistance);
        ag->params = agentParams(*a, a->stopped_ || arriving, avoidance);
        // With nobody near, the path (which keeps off walls) is all there is to steer by.
        if (ag->nneis == 0) ag->params.updateFlags &= ~DT_CROWD_OBSTACLE_AVOIDANCE;
        // A crowd looks less far ahead, and skips the look down its path for a shortcut at every
        // step (the periodic re-plan of the path's start still straightens it).
        if (avoidance == kAvoidCoarse) {
            ag->params.updateFlags &= ~DT_CROWD_OPTIMIZE_VIS;
            ag->params.collisionQueryRange = ag->params.radius * kCrowdCollisionRangeRadii;
        }
        if (a->stopped_) {
            // Halts on the spot rather than braking: the game stops an NPC to shoot.
            dtVset(ag->vel, 0, 0, 0);
            dtVset(ag->dvel, 0, 0, 0);
            dtVset(ag->nvel, 0, 0, 0);
        }
    }
    impl_->crowd->update(fixedDeltaTime, nullptr);
    for (NavMeshAgent* a : agents_) {
        const dtCrowdAgent* ag = impl_->agent(*a);
        if (!ag) continue;
        Transform& t = a->transform();
        const glm::vec3 p(ag->npos[0], ag->npos[1] + a->baseOffset_, ag->npos[2]);
        if (p != t.position()) t.setPosition(p);
        if (!a->updateRotation) continue;
        const float vx = ag->vel[0], vz = ag->vel[2];
        if (vx * vx + vz * vz < kTurnMinSpeedMps * kTurnMinSpeedMps) continue;
        const float current = horizontalYaw(t.rotation());
        const float wanted = std::atan2(vx, vz) * mathf::kRad2Deg;
        const float next = mathf::moveTowardsAngle(current, wanted, std::max(0.0f, a->angularSpeed) * fixedDeltaTime);
        t.setRotation(eulerToQuat({0, next, 0}));
    }
}

void registerNavigationComponents(Registry& registry) { registry.add<NavMeshAgent>("NavMeshAgent"); }

}  // namespace sr
