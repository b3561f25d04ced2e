// A clickable UI element. The element's graphic (an Image on the same object, usually) takes the press;
// a click is a press and release over the button. Game code tells buttons apart by their object's tag.
//   onClick: bound in the scene document; a binding without an argument of its own receives the button's
//     object, so one handler per screen can compare tags.
//   clicked: per-button code event with the button.
// A button that is not interactable takes no click but still takes the press, so it blocks what lies
// under it; it draws with disabledTint. While pressed it draws with pressedTint.
// Depends on: engine/core component, bound_event.h, event.h; pointer_handler.h.
#pragma once

#include <glm/vec4.hpp>

#include "engine/core/bound_event.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/pointer_handler.h"

namespace sl {

class Button : public Component, public PointerHandler {
    SL_COMPONENT(Button, Component)
public:
    Button() = default;
    Button(const Button& other);  // bindings and settings; no code listeners, no press state

    bool interactable = true;
    BoundEvent onClick;
    Event<Button&> clicked;
    glm::vec4 pressedTint{0.78f, 0.78f, 0.78f, 1.f};
    glm::vec4 disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    // Clicks as a release over it would: only when interactable and active.
    void click();
    bool isPressed() const { return pressCount_ > 0; }
    // What the button's own graphic is multiplied by: disabled, pressed or 1.
    glm::vec4 currentTint() const;

    unsigned pointerEvents() const override { return kPointerDown | kPointerUp | kPointerClick; }
    void onPointerDown(const PointerEvent&) override;
    void onPointerUp(const PointerEvent&) override;
    void onPointerClick(const PointerEvent&) override;

protected:
    void onDisabled() override { pressCount_ = 0; }

private:
    int pressCount_ = 0;  // pointers holding it (two fingers on one button)
};

}  // namespace sl
