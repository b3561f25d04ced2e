// The world's navigation mesh and its agents. The mesh is baked from the static colliders (no rigid body,
// not triggers, enabled on active objects, on the walkable layers) the first time an agent needs it after a
// scene load, so a level's mesh is made when the level's NPCs are set up; markDirty() asks for a fresh bake
// the next time. A mesh baked ahead for the scene (assets/navmesh/<scene>[-level<NN>].navmesh, see
// baked_nav_mesh.h) is loaded instead when it was baked from the same input; a missing, stale or damaged
// one means a bake, as without it. The bake tool (writeBakedMeshes) bakes every time and writes the file. The agents move in each physics step, after the physics world's own step, by scaled time:
// they stand still while the game is paused and slow down with it. No randomness: the same scene gives the
// same mesh and the same walks.
// Depends on: engine/core (world system, log), engine/physics (colliders), nav_mesh_backend.h,
// baked_nav_mesh.h.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/world_system.h"
#include "engine/navigation/baked_nav_mesh.h"
#include "engine/navigation/nav_mesh_backend.h"
#include "engine/physics/physics_types.h"

namespace sl {

class NavMeshAgent;

class NavigationSystem : public WorldSystem {
public:
    static constexpr const char* kNoGeometryLine = "navigation: no navigation mesh: ";

    explicit NavigationSystem(World& world);
    ~NavigationSystem() override;

    // Layers whose static colliders make the walkable ground and the obstacles (default: layer 0).
    LayerMask walkableLayers = layerBit(0);
    NavBakeSettings settings;
    // The bake covers the ground within this many metres (horizontally) of the registered agents, so a
    // level's wide scenery costs nothing; 0 bakes everything.
    float bakeMargin = 40.f;

    // The mesh, loaded or baked first if one is due. Never null.
    const NavMeshBackend& mesh();
    bool hasMesh() { return mesh().hasMesh(); }
    // Bakes now from the world's static colliders; false (and one log line) when nothing walkable came out.
    bool bake();
    void markDirty() { dirty_ = true; }
    // Walks on another backend from now on (the next query bakes it); null keeps the current one.
    void useBackend(std::unique_ptr<NavMeshBackend> backend);
    int bakeCount() const { return bakes_; }
    int loadCount() const { return loads_; }

    // The baked mesh of this scene, relative to the assets folder; set at each scene load (empty: none).
    std::string bakedMeshFile;
    // How the last look for it went (Missing before any), and why it was not used.
    BakedNavMesh::Status bakedMeshStatus() const { return bakedStatus_; }
    const std::string& bakedMeshNote() const { return bakedNote_; }
    // The bake tool: every mesh is baked, and written to its scene's baked mesh file. Process-wide.
    static void writeBakedMeshes(bool on);
    // The static colliders' triangles as the bake sees them.
    NavGeometry collectGeometry() const;

    void add(NavMeshAgent& agent);
    void remove(NavMeshAgent& agent);

    void physicsStep(World&, double dt) override;

private:
    NavBakeSettings settingsAroundAgents() const;
    // Loads the scene's baked mesh when it matches this input, else bakes.
    void loadOrBake();
    bool bakeFrom(const NavGeometry& geometry, const NavBakeSettings& settings);
    void nameBakedMeshFile();

    World& world_;
    std::unique_ptr<NavMeshBackend> backend_;
    std::vector<Ref<NavMeshAgent>> agents_;
    uint64_t sceneToken_ = 0;
    bool dirty_ = true;
    int bakes_ = 0;
    int loads_ = 0;
    BakedNavMesh::Status bakedStatus_ = BakedNavMesh::Status::Missing;
    std::string bakedNote_;
};

}  // namespace sl
