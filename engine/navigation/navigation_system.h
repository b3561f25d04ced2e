// The world's navigation mesh and its agents. The mesh is baked from the static colliders (no rigid body,
// not triggers, enabled on active objects, on the walkable layers) the first time an agent needs it after a
// scene load, so a level's mesh is made when the level's NPCs are set up; markDirty() asks for a fresh bake
// the next time. The agents move in each physics step, after the physics world's own step, by scaled time:
// they stand still while the game is paused and slow down with it. No randomness: the same scene gives the
// same mesh and the same walks.
// Depends on: engine/core (world system, log), engine/physics (colliders), nav_mesh_backend.h.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/world_system.h"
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

    // The mesh, baked first if a bake is due. Never null.
    const NavMeshBackend& mesh();
    bool hasMesh() { return mesh().hasMesh(); }
    // Bakes now from the world's static colliders; false (and one log line) when nothing walkable came out.
    bool bake();
    void markDirty() { dirty_ = true; }
    // Walks on another backend from now on (the next query bakes it); null keeps the current one.
    void useBackend(std::unique_ptr<NavMeshBackend> backend);
    int bakeCount() const { return bakes_; }
    // The static colliders' triangles as the bake sees them.
    NavGeometry collectGeometry() const;

    void add(NavMeshAgent& agent);
    void remove(NavMeshAgent& agent);

    void physicsStep(World&, double dt) override;

private:
    NavBakeSettings settingsAroundAgents() const;

    World& world_;
    std::unique_ptr<NavMeshBackend> backend_;
    std::vector<Ref<NavMeshAgent>> agents_;
    uint64_t sceneToken_ = 0;
    bool dirty_ = true;
    int bakes_ = 0;
};

}  // namespace sl
