// What a pointer handler is told: one finger or the mouse, followed by its id from press to release.
// Positions are screen pixels, origin bottom-left, Y up (see ui_geometry.h).
// Depends on: engine/core/ref.h, glm.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/ref.h"

namespace sl {

class Canvas;

struct PointerEvent {
    int pointerId = 0;              // the platform's id: fingers 0, 1, ...; the mouse kUiMousePointerId
    glm::vec2 position{0.f};        // where the pointer is now
    glm::vec2 delta{0.f};           // movement since this pointer's previous event
    glm::vec2 pressPosition{0.f};   // where it went down
    double pressTime = 0;           // the world's real time (virtual in headless runs) of the press
    Ref<Canvas> canvas;             // the canvas it was pressed on; screen-to-local goes through it
    ObjectRef pressedObject;        // the element hit by the press (the top-most raycast target)
    bool dragging = false;          // a drag has begun for this press
    // Set on the up (and end of drag) that the UI delivers by itself when the pressed element was hidden,
    // disabled or destroyed during the press: there is no click, and the pointer is ignored until it lifts.
    bool cancelled = false;
};

constexpr int kUiMousePointerId = -1;

}  // namespace sl
