// The navigation mesh on Recast (voxel bake) and Detour (mesh and path queries): one tile covering the
// baked geometry's bounds, polygons of up to six corners, straight paths through the polygon corridor.
// A baked mesh is kept as Detour's tile data behind a revision number, so a shipped mesh loads without the
// bake.
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/navigation/nav_mesh_backend.h"

namespace sl {
namespace {

// Room for both the polygon corridor and the straight path's points in findPath(). A longer
// corridor is cut at 512 polygons, and findPath() then treats it like a goal that is only partly
// reachable.
constexpr int kMaxPathPolys = 512;
// The search nodes one path query may use. When they run out, Detour returns the corridor to the
// best node it found instead of failing.
constexpr int kMaxNodes = 4096;
constexpr unsigned char kWalkableArea = RC_WALKABLE_AREA;
// Goes up whenever the bake below makes different meshes from the same input (its constants, the way it
// calls Recast): a mesh saved under another revision is refused and baked again.
constexpr uint32_t kBakeRevision = 1;

// Recast and Detour objects come from the libraries' own allocators, so each deleter calls the
// matching free function; a plain delete would not pair with the allocation.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
struct NavMeshDeleter {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct QueryDeleter {
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};

// bake() and loadBaked() are two ways to the same state: each clears the old mesh, produces one
// block of tile data and passes it to adopt(), which fills all the members together. After a
// failure of either there is no mesh, and the queries return false. The queries are const, but
// Detour's searches write to the node pool inside query_, so one object serves one query at a
// time.
class DetourNavMesh final : public NavMeshBackend {
public:
    bool bake(const NavGeometry& geometry, const NavBakeSettings& settings, std::string& error) override;
    bool hasMesh() const override { return query_ != nullptr; }
    int polygonCount() const override { return polygons_; }
    bool nearestPoint(glm::vec3 point, glm::vec3 halfExtents, glm::vec3& out) const override;
    bool findPath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners) const override;
    bool takesBakedMeshes() const override { return true; }
    bool saveBaked(std::vector<uint8_t>& out) const override;
    bool loadBaked(const std::vector<uint8_t>& data, std::string& error) override;

private:
    bool nearestPoly(glm::vec3 point, glm::vec3 halfExtents, dtPolyRef& ref, float* on) const;
    void clear();
    // Takes the tile data (Detour's allocation, freed with the mesh) as the mesh; false with `error` set.
    bool adopt(unsigned char* data, int dataSize, std::string& error);

    // Declared before query_, which keeps a plain pointer to this mesh: members are destroyed in
    // reverse order, so the query goes first. clear() follows the same order.
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh_;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
    dtQueryFilter filter_;
    int polygons_ = 0;
    std::vector<uint8_t> tileData_;  // the mesh as bytes, for saveBaked()
};

void DetourNavMesh::clear() {
    query_.reset();
    mesh_.reset();
    polygons_ = 0;
    tileData_.clear();
}

bool DetourNavMesh::adopt(unsigned char* data, int dataSize, std::string& error) {
    // Copied before init(), because Detour writes the polygon links into this same buffer when it
    // adds the tile. saveBaked() thus hands out the tile as it was packed.
    std::vector<uint8_t> copy(data, data + dataSize);
    const int polygons = reinterpret_cast<const dtMeshHeader*>(data)->polyCount;
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh(dtAllocNavMesh());
    // DT_TILE_FREE_DATA gives the buffer to the mesh only if init() succeeds, so this failure path
    // has to free it. On the later failure path the mesh already owns it and frees it as it goes
    // out of scope.
    if (!mesh || dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        error = "could not load the navigation mesh";
        return false;
    }
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(mesh.get(), kMaxNodes))) {
        error = "could not make the path query";
        return false;
    }
    // Bit 1 is the flag bake() puts on walkable polygons. The filter lets through only polygons
    // carrying it, so the two values must stay in step, also for meshes loaded from a file.
    filter_.setIncludeFlags(1);
    filter_.setExcludeFlags(0);
    // The members change only from here on, when nothing can fail any more, so a mesh without its
    // query is never kept.
    polygons_ = polygons;
    mesh_ = std::move(mesh);
    query_ = std::move(query);
    tileData_ = std::move(copy);
    return true;
}

// The size Detour's tile data has for the counts its header gives (as dtCreateNavMeshData lays it out).
size_t tileSizeFor(const dtMeshHeader& h) {
    // Rounds up to a multiple of 4, as Detour pads each part of a tile: 5 becomes 8, and 8 stays
    // 8.
    const auto align = [](size_t n) { return (n + 3) & ~size_t(3); };
    return align(sizeof(dtMeshHeader)) + align(sizeof(float) * 3 * size_t(h.vertCount)) +
           align(sizeof(dtPoly) * size_t(h.polyCount)) + align(sizeof(dtLink) * size_t(h.maxLinkCount)) +
           align(sizeof(dtPolyDetail) * size_t(h.detailMeshCount)) +
           align(sizeof(float) * 3 * size_t(h.detailVertCount)) + align(4 * size_t(h.detailTriCount)) +
           align(sizeof(dtBVNode) * size_t(h.bvNodeCount)) +
           align(sizeof(dtOffMeshConnection) * size_t(h.offMeshConCount));
}

bool DetourNavMesh::saveBaked(std::vector<uint8_t>& out) const {
    out.clear();
    if (tileData_.empty()) return false;
    // The revision takes the first four bytes and the tile follows; loadBaked() takes them apart
    // in the same order.
    out.resize(sizeof kBakeRevision);
    std::memcpy(out.data(), &kBakeRevision, sizeof kBakeRevision);
    out.insert(out.end(), tileData_.begin(), tileData_.end());
    return true;
}

bool DetourNavMesh::loadBaked(const std::vector<uint8_t>& data, std::string& error) {
    // The current mesh is dropped before the data is looked at, so refused data leaves no mesh
    // rather than the old one.
    clear();
    uint32_t revision = 0;
    if (data.size() < sizeof revision + sizeof(dtMeshHeader)) {
        error = "too short for a navigation mesh";
        return false;
    }
    std::memcpy(&revision, data.data(), sizeof revision);
    if (revision != kBakeRevision) {
        error = "baked by another revision of the bake (" + std::to_string(revision) + "; this build bakes " +
                std::to_string(kBakeRevision) + ")";
        return false;
    }
    const size_t size = data.size() - sizeof revision;
    dtMeshHeader header;
    // Copied out instead of read through a cast pointer, since the header starts four bytes into a
    // byte vector and need not be aligned for its type.
    std::memcpy(&header, data.data() + sizeof revision, sizeof header);
    // A negative count would turn into a huge size_t in tileSizeFor(), so the signs are tested
    // before the sizes are added up. A tile without polygons is refused too.
    const bool countsSane = header.vertCount >= 0 && header.polyCount > 0 && header.maxLinkCount >= 0 &&
                            header.detailMeshCount >= 0 && header.detailVertCount >= 0 &&
                            header.detailTriCount >= 0 && header.bvNodeCount >= 0 && header.offMeshConCount >= 0;
    // Detour reads the tile where its header says the parts are: counts that do not match the size would
    // send it outside the data.
    if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION || !countsSane ||
        tileSizeFor(header) != size) {
        error = "not a navigation mesh of this build";
        return false;
    }
    // Detour will release this buffer with dtFree(), so it must come from dtAlloc() and cannot be
    // the vector's own memory.
    auto* tile = static_cast<unsigned char*>(dtAlloc(static_cast<int>(size), DT_ALLOC_PERM));
    if (!tile) {
        error = "out of memory";
        return false;
    }
    std::memcpy(tile, data.data() + sizeof revision, size);
    return adopt(tile, static_cast<int>(size), error);
}

bool DetourNavMesh::bake(const NavGeometry& geometry, const NavBakeSettings& s, std::string& error) {
    clear();
    if (geometry.empty()) {
        error = "no static geometry to walk on";
        return false;
    }
    // Recast takes a flat float array; this relies on glm::vec3 being three packed floats. The
    // empty() test above has to come first, as element 0 is read here.
    const float* verts = &geometry.vertices[0].x;
    const int nverts = static_cast<int>(geometry.vertices.size());
    const int ntris = static_cast<int>(geometry.indices.size() / 3);
    std::vector<int> tris(geometry.indices.begin(), geometry.indices.end());

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Recast counts in whole cells, and each rounding errs on the careful side. With 0.25 cells
    // both ways, a height of 1.8 gives 7.2, so 8 cells of headroom; a climb of 0.6 gives 2.4, so
    // 2; a radius of 0.6 gives 2.4, so 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    // Edge length is given in cells, so 12 world units become 48 cells at a cell size of 0.25. The
    // detail sampling values below stay in world units, which is why they are multiplied by the
    // cell size.
    cfg.maxEdgeLen = static_cast<int>(12.f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas are in cells: isolated regions under 64 cells are dropped, and regions under 400 are
    // merged into neighbours where possible. At a cell size of 0.25 that is 4 and 25 square units,
    // so changing the cell size changes what survives.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Detour's polygons have a fixed number of corner slots, and dtCreateNavMeshData() refuses a
    // mesh made with more.
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = cfg.cs * 6.f;
    cfg.detailSampleMaxError = cfg.ch * 1.f;
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    // The area is a rectangle on the ground, so its y is the world's z, and the height bounds stay
    // as they are. It can only shrink the bounds; an area beside the geometry leaves min at or
    // past max and ends the bake. The grid size is computed afterwards, from the clipped bounds.
    if (s.clipToArea) {
        cfg.bmin[0] = std::max(cfg.bmin[0], s.areaMin.x);
        cfg.bmin[2] = std::max(cfg.bmin[2], s.areaMin.y);
        cfg.bmax[0] = std::min(cfg.bmax[0], s.areaMax.x);
        cfg.bmax[2] = std::min(cfg.bmax[2], s.areaMax.y);
        if (cfg.bmin[0] >= cfg.bmax[0] || cfg.bmin[2] >= cfg.bmax[2]) {
            error = "no static geometry near the agents";
            return false;
        }
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "could not make the height field";
        return false;
    }
    // Zero is Recast's unwalkable area, and the marking changes only triangles within the slope
    // limit. Steeper ones are still rasterised, so they stand as obstacles.
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, tris.data(), ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nverts, tris.data(), areas.data(), ntris, *solid, cfg.walkableClimb)) {
        error = "could not rasterise the geometry";
        return false;
    }
    // The order matters: the first filter makes low kerbs walkable, and the ledge filter must run
    // after it, or spans it had ruled out could be made walkable again.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    // Each step works on the previous one's result, and the || chain stops at the first failure.
    // Erosion comes before the distance field so that regions grow only where the agent's centre
    // fits, and the regions need that field. The border size is 0 because a single tile has no
    // neighbours to join.
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "could not build the walkable regions";
        return false;
    }
    std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        error = "could not trace the contours";
        return false;
    }
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        error = "could not build the polygons";
        return false;
    }
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        error = "could not build the detail mesh";
        return false;
    }
    // Caught here because dtCreateNavMeshData() would also refuse an empty mesh, but only with the
    // general packing error.
    if (pmesh->npolys == 0) {
        error = "nothing walkable in the static geometry";
        return false;
    }
    for (int i = 0; i < pmesh->npolys; ++i) {
        // Recast leaves the flags at zero, and the query filter would then pass no polygon at all.
        if (pmesh->areas[i] == kWalkableArea) pmesh->flags[i] = 1;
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
    // Detour wants the agent's sizes in world units, so these come from the settings and not from
    // the rounded cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    // This also fails when the mesh has too many vertices for Detour's 16-bit indices. On success
    // the buffer is ours until adopt() takes it, and adopt() deals with it on failure as well.
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        error = "could not pack the navigation mesh";
        return false;
    }
    return adopt(data, dataSize, error);
}

bool DetourNavMesh::nearestPoly(glm::vec3 point, glm::vec3 halfExtents, dtPolyRef& ref, float* on) const {
    if (!query_) return false;
    const float center[3] = {point.x, point.y, point.z};
    const float extents[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    ref = 0;
    if (dtStatusFailed(query_->findNearestPoly(center, extents, &filter_, &ref, on))) return false;
    // Detour reports success even when no polygon lies in the box; only a zero ref tells, and `on`
    // must not be used then.
    return ref != 0;
}

bool DetourNavMesh::nearestPoint(glm::vec3 point, glm::vec3 halfExtents, glm::vec3& out) const {
    dtPolyRef ref = 0;
    float on[3];
    if (!nearestPoly(point, halfExtents, ref, on)) return false;
    out = glm::vec3(on[0], on[1], on[2]);
    return true;
}

bool DetourNavMesh::findPath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners) const {
    corners.clear();
    // Half extents of the box in which each end is snapped to the mesh: a point 3 units above a
    // flat floor still finds it, one 10 above does not.
    const glm::vec3 search(2.f, 4.f, 2.f);
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    if (!nearestPoly(from, search, startRef, start) || !nearestPoly(to, search, endRef, end)) return false;
    dtPolyRef polys[kMaxPathPolys];
    int npolys = 0;
    // A partial corridor counts as success in Detour, so this rejects only real failures; the test
    // of the last polygon below finds the partial ones.
    if (dtStatusFailed(query_->findPath(startRef, endRef, start, end, &filter_, polys, &npolys, kMaxPathPolys)) ||
        npolys == 0)
        return false;
    float target[3] = {end[0], end[1], end[2]};
    if (polys[npolys - 1] != endRef) {
        // Only part of the way is reachable: end at the reachable point nearest to the goal.
        bool overPoly = false;
        query_->closestPointOnPoly(polys[npolys - 1], end, target, &overPoly);
    }
    float straight[kMaxPathPolys * 3];
    int nstraight = 0;
    // Pulls the corridor tight into corner points, with the start on the mesh as the first. It
    // must be given the adjusted target, which lies on the corridor's last polygon, and not the
    // original goal.
    if (dtStatusFailed(query_->findStraightPath(start, target, polys, npolys, straight, nullptr, nullptr, &nstraight,
                                                kMaxPathPolys)))
        return false;
    for (int i = 0; i < nstraight; ++i) corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    return !corners.empty();
}

}  // namespace

std::unique_ptr<NavMeshBackend> makeDetourNavMesh() { return std::make_unique<DetourNavMesh>(); }

}  // namespace sl
