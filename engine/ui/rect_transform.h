// The rectangle of a UI element, relative to its parent's rectangle (or to the canvas for a child of the
// canvas object). Canvas units, Y up.
//   anchorMin / anchorMax: fractions of the parent's rect that the element's corners are tied to; equal
//     anchors pin a point, different anchors stretch with the parent.
//   pivot: the point of the element (fractions of its own size) that anchoredPosition places and that
//     scaling is about; local coordinates have their origin there.
//   anchoredPosition: the pivot's offset from the anchor point (the point between the anchors at the
//     pivot's fractions).
//   sizeDelta: the size beyond the anchors' span (equal anchors: the size itself).
// The object's transform local scale (x, y) scales the element and its children about the pivot; its
// position and rotation are not used by the UI. The canvas object's own rect is always the whole canvas.
// Depends on: engine/core component, ui_geometry.h.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/ui/ui_geometry.h"

namespace sl {

class Canvas;

struct LocalRect {
    float x = 0, y = 0, width = 0, height = 0;  // x, y: the lower-left corner relative to the pivot
};

class RectTransform : public Component {
    SL_COMPONENT(RectTransform, Component)
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.f};
    glm::vec2 sizeDelta{100.f, 100.f};

    // Fills the parent exactly (anchors 0..1, no size delta).
    void stretchToParent();
    // Pins the element at one anchor point with a fixed size.
    void place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec2 pivotAt = {0.5f, 0.5f});

    // The computed rect in local units: its lower-left corner relative to the pivot, and its size.
    LocalRect rect() const;
    float rectWidth() const { return rect().width; }
    float rectHeight() const { return rect().height; }

    // The rect on the screen (pixels, origin bottom-left). Empty when the element is under no active canvas.
    ScreenRect screenRect() const;
    // A screen point as a local point of this rect (origin at the pivot, canvas units, Y up). False when the
    // element is under no active canvas (or is scaled to nothing); `local` is then left alone.
    bool screenToLocal(glm::vec2 screenPoint, glm::vec2& local) const;
    glm::vec2 localToScreen(glm::vec2 local) const;
    bool containsScreenPoint(glm::vec2 screenPoint) const;
    // The root canvas this element is drawn on, or none.
    Canvas* canvas() const;
};

}  // namespace sl
