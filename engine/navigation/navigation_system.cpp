/*
 * Turns the world's static colliders into triangles and keeps one navigation mesh made from them.
 * Queries go through mesh(), which loads or bakes only while the dirty flag is set; a scene load,
 * a backend change and markDirty() set it. The triangles and the settings, clipped to the area
 * around the registered agents, feed both the bake and the key that ties a mesh file to its input.
 * Agents share this mesh and are moved by physicsStep in the order they were added.
 */
#include "engine/navigation/navigation_system.h"

#include <algorithm>
#include <cstdio>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/physics/collider.h"

namespace sl {
namespace {

// A box of `halfExtents` around `centre` in the frame (position, rotation): its twelve triangles.
void addBox(NavGeometry& out, glm::vec3 position, glm::quat rotation, glm::vec3 centre, glm::vec3 halfExtents) {
    glm::vec3 corner[8];
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the signs, in the corner order addBoxCorners expects: i = 5 (binary
        // 101) gives +x, -y, +z.
        const glm::vec3 local(i & 1 ? halfExtents.x : -halfExtents.x, i & 2 ? halfExtents.y : -halfExtents.y,
                              i & 4 ? halfExtents.z : -halfExtents.z);
        corner[i] = position + rotation * (centre + local);
    }
    out.addBoxCorners(corner);
}

// Spheres and capsules go in as the boxes that enclose them, so the bake sees flat faces and
// square corners. Scale is already in the shape from shapeFor; only rotation and position are
// applied here.
void addCollider(NavGeometry& out, const Collider& collider) {
    const Transform& t = collider.transform();
    const ShapeDesc shape = collider.shapeFor(t.lossyScale());
    const glm::vec3 position = t.position();
    const glm::quat rotation = t.rotation();
    switch (shape.type) {
        case ShapeType::Box: addBox(out, position, rotation, shape.centre, shape.halfExtents); break;
        case ShapeType::Sphere: addBox(out, position, rotation, shape.centre, glm::vec3(shape.radius)); break;
        case ShapeType::Capsule: {
            glm::vec3 half(shape.radius);
            // The half height counts the caps and never drops below the radius: radius 0.5 and
            // height 2 give 1 along the axis, while height 0.6 gives 0.5, the box of a sphere.
            half[shape.axis] = std::max(shape.radius, shape.height * 0.5f);
            addBox(out, position, rotation, shape.centre, half);
            break;
        }
        case ShapeType::Mesh: {
            // Level meshes are walked on from above whichever way they were wound.
            const size_t n = shape.vertices.size();
            // Testing i + 2 drops an incomplete triangle at the end of the index list.
            for (size_t i = 0; i + 2 < shape.indices.size(); i += 3) {
                if (shape.indices[i] >= n || shape.indices[i + 1] >= n || shape.indices[i + 2] >= n) continue;
                const glm::vec3 a = position + rotation * shape.vertices[shape.indices[i]];
                glm::vec3 b = position + rotation * shape.vertices[shape.indices[i + 1]];
                glm::vec3 c = position + rotation * shape.vertices[shape.indices[i + 2]];
                // A negative y means the front faces down, and swapping two corners turns it up.
                // With a at the origin, b = (1, 0, 0) and c = (0, 0, 1) the cross product's y is
                // -1, so b and c change places.
                if (glm::cross(b - a, c - a).y < 0.f) std::swap(b, c);
                out.addTriangle(a, b, c);
            }
            break;
        }
    }
}

}  // namespace

void NavGeometry::addBoxCorners(const glm::vec3 (&c)[8]) {
    // Faces wound counter-clockwise seen from outside (top up: the bake walks on upward faces).
    static constexpr int kFaces[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {0, 2, 3, 1},
                                         {4, 5, 7, 6}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    // Each face lists its corners in order around the quad, so splitting it along the diagonal
    // from the first to the third keeps both triangles wound the same way.
    for (const auto& f : kFaces) {
        addTriangle(c[f[0]], c[f[1]], c[f[2]]);
        addTriangle(c[f[0]], c[f[2]], c[f[3]]);
    }
}

void NavGeometry::addBox(glm::vec3 centre, glm::vec3 size) {
    const glm::vec3 h = size * 0.5f;
    glm::vec3 c[8];
    for (int i = 0; i < 8; ++i) c[i] = centre + glm::vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
    addBoxCorners(c);
}

void NavGeometry::addTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    // Taken before the corners are appended, so it is the index of the first. Corners are not
    // shared between triangles.
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    indices.push_back(base);
    indices.push_back(base + 1);
    indices.push_back(base + 2);
}

namespace {
// One flag for the process, shared by every NavigationSystem.
bool& writingBakedMeshes() {
    static bool on = false;
    return on;
}
}  // namespace

void NavigationSystem::writeBakedMeshes(bool on) { writingBakedMeshes() = on; }

NavigationSystem::NavigationSystem(World& world) : world_(world), backend_(makeNavMeshBackend()) {
    // Made when first needed, often in the middle of a scene: that scene's file.
    nameBakedMeshFile();
    // The callback holds this, so the destructor has to unsubscribe it with the token kept here.
    sceneToken_ = world.sceneLoaded.subscribe([this](const std::string&) {
        dirty_ = true;
        nameBakedMeshFile();
    });
}

void NavigationSystem::nameBakedMeshFile() {
    bakedMeshFile.clear();
    const std::string& scene = world_.activeSceneName();
    if (scene.empty()) return;
    // One file per scene, and per level for the scene that holds the levels.
    char level[24] = "";
    // A negative level adds no suffix. Scene "city" at level 3 gives navmesh/city-level03.navmesh.
    if (world_.sceneLevel() >= 0) std::snprintf(level, sizeof level, "-level%02d", world_.sceneLevel());
    bakedMeshFile = "navmesh/" + scene + level + ".navmesh";
}

NavigationSystem::~NavigationSystem() { world_.sceneLoaded.unsubscribe(sceneToken_); }

const NavMeshBackend& NavigationSystem::mesh() {
    if (dirty_) loadOrBake();
    return *backend_;
}

void NavigationSystem::useBackend(std::unique_ptr<NavMeshBackend> backend) {
    if (!backend) return;
    // The old mesh goes with its backend, so the next query has to load or bake again.
    backend_ = std::move(backend);
    dirty_ = true;
}

void NavigationSystem::loadOrBake() {
    // Cleared before the work, so a failed bake is not tried again on every query, only once
    // something marks the mesh dirty.
    dirty_ = false;
    const NavGeometry geometry = collectGeometry();
    const NavBakeSettings settings = settingsAroundAgents();
    // A backend that cannot read shipped meshes bakes without looking for one.
    if (bakedMeshFile.empty() || (!backend_->takesBakedMeshes() && !writingBakedMeshes())) {
        bakeFrom(geometry, settings);
        return;
    }
    const std::string path = world_.assetPath(bakedMeshFile);
    // Made from exactly the geometry and settings a bake would use now, so a file written from
    // other input does not match.
    const uint64_t key = navBakeKey(geometry, settings);
    if (writingBakedMeshes()) {
        std::vector<uint8_t> bytes;
        std::string error;
        // A failed bake returns before the write, leaving any file already there as it was.
        if (!bakeFrom(geometry, settings)) return;
        if (!backend_->saveBaked(bytes)) Log::warning("navigation: this backend cannot save " + path);
        else if (!BakedNavMesh::write(path, key, bytes, error)) Log::error("navigation: " + error);
        else Log::info("navigation: wrote " + path + " (" + std::to_string(bytes.size()) + " bytes)");
        return;
    }
    std::vector<uint8_t> bytes;
    bakedStatus_ = BakedNavMesh::read(path, key, bytes, bakedNote_);
    if (bakedStatus_ == BakedNavMesh::Status::Loaded) {
        if (backend_->loadBaked(bytes, bakedNote_)) {
            ++loads_;
            bakedNote_.clear();
            return;
        }
        // The note still holds what loadBaked reported, and control falls through to a normal
        // bake.
        bakedStatus_ = BakedNavMesh::Status::Damaged;  // whole, but not a mesh this backend takes
    }
    bakeFrom(geometry, settings);
}

NavGeometry NavigationSystem::collectGeometry() const {
    NavGeometry geometry;
    std::vector<Collider*> colliders;
    world_.findObjectsOfType<Collider>(colliders);
    for (const Collider* c : colliders) {
        // Colliders riding on a rigid body are left out because they can move after the bake, and
        // triggers because they block nothing.
        if (!c->isInWorld() || c->isTrigger || c->attachedRigidbody()) continue;
        if (!(walkableLayers & layerBit(c->gameObject().layer()))) continue;
        addCollider(geometry, *c);
    }
    return geometry;
}

bool NavigationSystem::bake() {
    // Whatever was due is covered by this bake, so the next query does not repeat it. The scene's
    // mesh file is neither read nor written on this path.
    dirty_ = false;
    return bakeFrom(collectGeometry(), settingsAroundAgents());
}

bool NavigationSystem::bakeFrom(const NavGeometry& geometry, const NavBakeSettings& settings) {
    // Counts attempts, so failed bakes are included.
    ++bakes_;
    std::string error;
    if (backend_->bake(geometry, settings, error)) return true;
    Log::warning(std::string(kNoGeometryLine) + error);
    return false;
}

NavBakeSettings NavigationSystem::settingsAroundAgents() const {
    NavBakeSettings s = settings;
    if (bakeMargin <= 0.f) return s;
    bool any = false;
    glm::vec2 lo(0.f), hi(0.f);
    for (const Ref<NavMeshAgent>& ref : agents_) {
        const NavMeshAgent* a = ref.get();
        if (!a) continue;
        const glm::vec3 p = a->transform().position();
        const glm::vec2 xz(p.x, p.z);
        // The first live agent sets both corners; starting from the zero values would stretch the
        // area to the world origin.
        lo = any ? glm::min(lo, xz) : xz;
        hi = any ? glm::max(hi, xz) : xz;
        any = true;
    }
    if (!any) return s;  // nobody to walk yet: the whole scene
    s.clipToArea = true;
    // Agents at (10, 5) and (30, -15) in x, z with a margin of 40 give an area from (-30, -55) to
    // (70, 45).
    s.areaMin = lo - glm::vec2(bakeMargin);
    s.areaMax = hi + glm::vec2(bakeMargin);
    return s;
}

void NavigationSystem::add(NavMeshAgent& agent) {
    // An agent listed twice would be stepped twice in each physics step.
    for (const Ref<NavMeshAgent>& a : agents_)
        if (a.get() == &agent) return;
    agents_.emplace_back(&agent);
}

void NavigationSystem::remove(NavMeshAgent& agent) {
    // Also sweeps out references whose agents are already gone.
    std::erase_if(agents_, [&](const Ref<NavMeshAgent>& a) { return !a || a.get() == &agent; });
}

void NavigationSystem::physicsStep(World&, double dt) {
    // By index: an agent's step may not add agents, but a destroyed one drops out as it is met.
    for (size_t i = 0; i < agents_.size(); ++i)
        if (NavMeshAgent* a = agents_[i].get(); a && a->isActiveAndEnabled()) a->step(dt);
}

}  // namespace sl
