// A module that takes part in the world's frame (physics, input, audio, rendering data). Systems are
// created on demand by type (World::system<T>()) and called in the order they were created.
// Depends on: nothing.
#pragma once

namespace sl {

class World;
class GameObject;

class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    // Start of the frame: input and pointer events are dispatched here.
    virtual void beginFrame(World&) {}
    // One physics step of `dt` scaled seconds, after every component's fixed update.
    virtual void physicsStep(World&, double dt) {}
    // After late update, before end-of-frame waits.
    virtual void lateFrame(World&) {}
    // Last thing in the frame, after destroys and a scene load.
    virtual void endFrame(World&) {}
    // The object is about to be torn down (its components still exist).
    virtual void objectDestroyed(World&, GameObject&) {}
};

}  // namespace sl
