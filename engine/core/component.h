// The base of every behaviour. A component lives on one GameObject and overrides the hooks it needs.
// The world calls them in this order (see World for the frame): created (once, when its object is first
// active), enabled / disabled (each time it becomes active-and-enabled or stops being so), started (once,
// in the frame after it was first enabled, before physics and updates), fixedUpdate (each physics step),
// update, lateUpdate, trigger and collision enter, destroyed (once, at the end of the frame of its
// destroy, after disabled).
// Depends on: component_type.h, ref.h, routine.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/component_type.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace sl {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;

// The per-frame hooks a component class overrides: the world lists a component for a hook only when its
// class overrides it (a class whose overrides are unknown is listed for all three).
enum ComponentHook : uint8_t { kHookUpdate = 1, kHookLateUpdate = 2, kHookFixedUpdate = 4, kAllHooks = 7 };

class Component {
public:
    Component() = default;
    // Copies (instantiate) take the fields but none of the lifecycle state.
    Component(const Component& other) : enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    static const ComponentType& staticType();
    virtual const ComponentType& componentType() const { return staticType(); }
    virtual std::unique_ptr<Component> cloneComponent() const { return nullptr; }

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    World& world() const;
    SlotId slot() const { return slot_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabledCalled_; }
    bool started() const { return started_; }

    // Lookups on this component's object, its children or its parents (convenience for the object's own).
    template <class T> T* getComponent() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;

    // Timed routines owned by this component. Starting runs the body at once up to its first wait.
    // Starting on an inactive object does nothing (one log line) and returns an empty handle.
    RoutineHandle startRoutine(Routine routine);
    RoutineHandle startRoutine(std::string_view name, Routine routine);
    void stopRoutine(std::string_view name);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();
    bool isRoutineRunning(std::string_view name) const;

    // Calls a method of this component by name after `delay` scaled seconds (and then every `repeat`
    // seconds when repeat > 0). Cancelled by destroy and by deactivation.
    void invoke(std::string_view method, double delay, double repeat = 0);
    void cancelInvoke(std::string_view method);
    void cancelInvoke();
    bool isInvoking(std::string_view method) const;

    // Calls this component's own method by name; false when it has none.
    bool callMethod(std::string_view name, const MethodArg& arg = {});

protected:
    virtual void onCreated() {}
    virtual void onEnabled() {}
    virtual void onStarted() {}
    virtual void onFixedUpdate() {}
    virtual void onUpdate() {}
    virtual void onLateUpdate() {}
    virtual void onDisabled() {}
    virtual void onDestroyed() {}

public:
    // Physics call-backs: `other` is the collider met. Public so the physics layer can deliver them.
    virtual void onTriggerEnter(Collider& other) {}
    virtual void onTriggerExit(Collider& other) {}
    virtual void onCollisionEnter(const Collision& collision) {}
    // Focus of the application window (phones: the app going to the background and back).
    virtual void onApplicationFocus(bool focused) {}

    // Which of the per-frame hooks this component's class overrides (kAllHooks when not known).
    uint8_t frameHooks() const { return hooks_; }
    void setFrameHooks(uint8_t hooks) { hooks_ = hooks; }

private:
    friend class World;
    friend class GameObject;

    GameObject* object_ = nullptr;
    SlotId slot_;
    uint64_t order_ = 0;  // creation order in its world
    uint8_t hooks_ = kAllHooks;
    bool enabled_ = true;
    bool created_ = false;
    bool enabledCalled_ = false;
    bool started_ = false;
    bool destroyed_ = false;
};

}  // namespace sl

// Component's lookup templates need GameObject; both are complete once game_object.h is in.
#include "engine/core/game_object.h"
