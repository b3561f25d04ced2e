// Plain 2-D geometry of the UI: rectangles in screen pixels and the scale-and-offset maps that take an
// element's local space to the screen.
//
// Screen space, everywhere in the UI and input layer (pointer events, touches, the mouse, rects): pixels
// of the drawable, origin at the BOTTOM-LEFT corner, Y growing upwards. The platform layer (the window,
// the headless runner) converts what its windowing system gives (usually top-left, Y down) once, when it
// queues the event. Only the render frame uses top-left pixels; ui_draw converts for it.
// Local space of an element: canvas units (reference-resolution units), origin at the element's pivot,
// Y up. UI elements never rotate; they may scale (their transform's local scale, x and y).
// Depends on: glm.
#pragma once

#include <glm/common.hpp>
#include <glm/vec2.hpp>

namespace sl {

struct ScreenRect {
    glm::vec2 min{0.f};   // bottom-left corner, pixels
    glm::vec2 size{0.f};  // width, height in pixels

    glm::vec2 max() const { return min + size; }
    glm::vec2 center() const { return min + size * 0.5f; }
    // Edges count as inside on the low side only, so two touching rects never both contain a point.
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < min.x + size.x && p.y < min.y + size.y; }
};

// p' = offset + scale * p (component-wise): how one space maps into another.
struct UiMap2D {
    glm::vec2 offset{0.f};
    glm::vec2 scale{1.f};

    glm::vec2 apply(glm::vec2 p) const { return offset + scale * p; }
    bool invertible() const { return scale.x != 0.f && scale.y != 0.f; }
    glm::vec2 inverse(glm::vec2 q) const { return (q - offset) / scale; }
    // This map after `inner`: first inner, then this.
    UiMap2D after(const UiMap2D& inner) const { return {apply(inner.offset), scale * inner.scale}; }
};

// Where an element is: its size and pivot in its own local units, and how local points reach the screen.
struct UiLayout {
    UiMap2D toScreen;
    glm::vec2 size{0.f};
    glm::vec2 pivot{0.5f};

    glm::vec2 localMin() const { return -size * pivot; }
    ScreenRect screenRect() const {
        glm::vec2 a = toScreen.apply(localMin());
        glm::vec2 b = toScreen.apply(localMin() + size);
        glm::vec2 lo = glm::min(a, b);
        return {lo, glm::max(a, b) - lo};
    }
};

}  // namespace sl
