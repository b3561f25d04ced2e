// What the rig reads from the player's input each frame, without knowing which component maps the
// devices (the game's input mapping implements it on the player object).
// Depends on: engine/core (component, game object).
#pragma once

#include "engine/core/component.h"

class RigInput {
public:
    virtual ~RigInput() = default;

    virtual bool zoomHeld() const = 0;
    virtual bool sprintHeld() const = 0;
    virtual bool crouchHeld() const = 0;
    virtual bool proneHeld() const = 0;
    // Movement input, -1..1 on each axis (right and forward positive).
    virtual float moveXInput() const = 0;
    virtual float moveYInput() const = 0;
};

// The component of `object` that provides the rig's input, or none. Keep the handle, cast when reading:
// a handle reads as none once the component is gone.
inline sl::Ref<sl::Component> findRigInput(const sl::GameObject& object) {
    for (const auto& c : object.components())
        if (dynamic_cast<const RigInput*>(c.get())) return sl::Ref<sl::Component>(c.get());
    return {};
}

inline const RigInput* rigInputOf(const sl::Ref<sl::Component>& handle) {
    return dynamic_cast<const RigInput*>(handle.get());
}
