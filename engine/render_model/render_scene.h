// The world's rendering registry: cameras, mesh renderers, lights, line renderers, particle systems and
// render settings enter it when they become active and enabled and leave it when they stop being so, so a
// disabled one draws nothing and building a frame walks short lists instead of every object. It also keeps
// the screen size the cameras convert with, and the contributors that add to each frame (the UI).
// Depends on: engine/core world_system.h, camera_math.h.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/world_system.h"
#include "engine/render_model/camera_math.h"

namespace sl {

class Camera;
class LineRenderer;
class Light;
class MeshRenderer;
class ParticleSystem;
class RenderFrame;
class RenderSettings;
class World;

// Something outside the rendering model that adds to the frame after the 3D part is in: the UI writes its
// rects and texts (and the scope overlay) here. Called in the order of registration.
class RenderFrameContributor {
public:
    virtual ~RenderFrameContributor() = default;
    virtual void addToFrame(World& world, RenderFrame& frame, ScreenSize screen) = 0;
};

class RenderScene : public WorldSystem {
public:
    explicit RenderScene(World&) {}

    ScreenSize screenSize() const { return screen_; }
    // The window sets this on start and resize; headless it stays 1280x720.
    void setScreenSize(ScreenSize size) { screen_ = size; }

    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<MeshRenderer*>& meshRenderers() const { return meshes_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<LineRenderer*>& lineRenderers() const { return lines_; }
    const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }
    // The settings object enabled first (a world has one); null means the frame's defaults.
    RenderSettings* settings() const { return settings_.empty() ? nullptr : settings_.front(); }

    void add(Camera& c) { cameras_.push_back(&c); }
    void remove(Camera& c) { erase(cameras_, &c); }
    void add(MeshRenderer& m) { meshes_.push_back(&m); }
    void remove(MeshRenderer& m) { erase(meshes_, &m); }
    void add(Light& l) { lights_.push_back(&l); }
    void remove(Light& l) { erase(lights_, &l); }
    void add(LineRenderer& l) { lines_.push_back(&l); }
    void remove(LineRenderer& l) { erase(lines_, &l); }
    void add(ParticleSystem& p) { particles_.push_back(&p); }
    void remove(ParticleSystem& p) { erase(particles_, &p); }
    void add(RenderSettings& s) { settings_.push_back(&s); }
    void remove(RenderSettings& s) { erase(settings_, &s); }

    // The particle systems that made their room ahead (ParticleSystem::reserveParticles), active or not,
    // by handle (a destroyed one reads as none): the frame keeps room for their particles too.
    void noteReserved(ParticleSystem& p);
    std::vector<Ref<ParticleSystem>>& reservedParticleSystems() { return reserved_; }

    void addContributor(RenderFrameContributor& c) { contributors_.push_back(&c); }
    void removeContributor(RenderFrameContributor& c) { erase(contributors_, &c); }
    const std::vector<RenderFrameContributor*>& contributors() const { return contributors_; }

private:
    template <class T>
    static void erase(std::vector<T*>& list, T* item) {
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
    }

    ScreenSize screen_{1280, 720};
    std::vector<Camera*> cameras_;
    std::vector<MeshRenderer*> meshes_;
    std::vector<Light*> lights_;
    std::vector<LineRenderer*> lines_;
    std::vector<ParticleSystem*> particles_;
    std::vector<Ref<ParticleSystem>> reserved_;
    std::vector<RenderSettings*> settings_;
    std::vector<RenderFrameContributor*> contributors_;
};

}  // namespace sl
