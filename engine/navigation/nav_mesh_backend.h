// The navigation mesh behind its own small interface: bake a mesh from triangles, find the nearest point on
// it, find a path of corners between two points. The desktop build answers with Recast and Detour
// (detour_nav_mesh.cpp, the only file that sees them); a build without them (the browser build) gets our
// own grid backend (grid_nav_mesh.cpp), which walks the same way for what the game asks of it.
// Depends on: glm, the standard library.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace sl {

// World-space triangles: three indices per triangle into `vertices`; a triangle's front, the side whose
// cross(b - a, c - a) points out, is the side walked on.
struct NavGeometry {
    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> indices;
    void addTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c);
    // A box's twelve triangles, each face's front outwards, from its corners: corner i is at the high end of
    // x when bit 0 of i is set, of y for bit 1, of z for bit 2.
    void addBoxCorners(const glm::vec3 (&corners)[8]);
    // An axis-aligned box of `size` around `centre`.
    void addBox(glm::vec3 centre, glm::vec3 size);
    bool empty() const { return indices.empty(); }
};

// How the mesh is built: the agent's size and how steep and high it can step, the voxel size.
struct NavBakeSettings {
    float cellSize = 0.35f;
    float cellHeight = 0.1f;
    float agentHeight = 1.8f;
    float agentRadius = 0.35f;
    float agentMaxClimb = 0.45f;
    float agentMaxSlope = 45.f;  // degrees
    // When set, only the ground inside this horizontal box is baked (heights are left alone): the region
    // the level's agents can use, not the whole city around it.
    bool clipToArea = false;
    glm::vec2 areaMin{0.f};  // x, z
    glm::vec2 areaMax{0.f};
};

class NavMeshBackend {
public:
    virtual ~NavMeshBackend() = default;
    // Replaces the mesh; false with `error` set when nothing walkable came out (the old mesh is gone too).
    virtual bool bake(const NavGeometry& geometry, const NavBakeSettings& settings, std::string& error) = 0;
    virtual bool hasMesh() const = 0;
    virtual int polygonCount() const = 0;
    // The point on the mesh nearest to `point` within a box of `halfExtents` around it.
    virtual bool nearestPoint(glm::vec3 point, glm::vec3 halfExtents, glm::vec3& out) const = 0;
    // The corners of the shortest path over the mesh from `from` to `to` (both first moved onto the mesh),
    // ending at the reachable point nearest to `to`. Empty when either end is off the mesh.
    virtual bool findPath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners) const = 0;

    // Optional: the mesh as bytes to ship with a level, and a mesh back from such bytes (replacing the
    // current one; false with `error` set, and no mesh, when they do not make one). A backend that cannot
    // keeps the defaults, which say so, and its meshes are always baked.
    virtual bool takesBakedMeshes() const { return false; }
    virtual bool saveBaked(std::vector<uint8_t>& out) const {
        out.clear();
        return false;
    }
    virtual bool loadBaked(const std::vector<uint8_t>& data, std::string& error) {
        (void)data;
        error = "this navigation backend cannot load a baked mesh";
        return false;
    }
};

// The backend of this build.
std::unique_ptr<NavMeshBackend> makeNavMeshBackend();
// The grid backend, in every build.
std::unique_ptr<NavMeshBackend> makeGridNavMesh();
// The Recast and Detour backend: defined only in builds that have them (SIGHTLINE_HAS_DETOUR).
std::unique_ptr<NavMeshBackend> makeDetourNavMesh();

}  // namespace sl
