// The root of a piece of UI drawn over the screen. Everything below the canvas object with a RectTransform
// (or without one: it then fills its parent) is laid out in canvas units and drawn in hierarchy order.
//
// Scaling: with scaleWithScreen (the default) the canvas is authored at `referenceResolution` and scaled so
// it fits the screen by a blend of the width and height ratios (matchWidthOrHeight 0 = follow the width,
// 1 = follow the height, in between = a geometric blend); otherwise one canvas unit is `scaleFactor` pixels.
// The screen size comes from the world's UiSystem (set by the window or the headless runner).
// Canvases draw and take pointers by `sortOrder` (higher on top), ties in the order they were first enabled.
// A canvas below another canvas is drawn as part of its parent (its own sort order and scaling are not used),
// unless it overrides the sorting: it is then a layer of its own over the whole screen with its own sort
// order (a dialog inside a screen that must cover the header above that screen).
// Expand: the canvas scales by the smaller of the width and height ratios, so the reference rect always
// fits inside the screen and the canvas grows along the longer side (anchored elements follow the edges).
// A modal canvas is a layer over everything below it: those canvases take no pointers while it is shown
// (a press held on one is cancelled), the runner finds no buttons there, and dimColor is laid over them.
// Depends on: engine/core component, glm.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/ui/ui_geometry.h"

namespace sl {

class Canvas : public Component {
    SL_COMPONENT(Canvas, Component)
public:
    Canvas() = default;
    Canvas(const Canvas& other);

    glm::vec2 referenceResolution{1280.f, 720.f};
    float matchWidthOrHeight = 0.5f;
    bool scaleWithScreen = true;
    float scaleFactor = 1.f;  // used when scaleWithScreen is off
    int sortOrder = 0;
    bool expand = false;
    bool overrideSorting = false;
    bool modal = false;
    bool safeArea = false;  // lay out inside the UiSystem's safe area instead of the whole screen
    glm::vec4 dimColor{0.f, 0.f, 0.f, 0.6f};

    // Pixels per canvas unit on the current screen.
    float scale() const;
    // The canvas's extent in canvas units (the screen, or the safe area, divided by the scale).
    glm::vec2 size() const;
    // Where the canvas lies on the screen: the whole screen, or the safe area.
    ScreenRect screenArea() const;
    // Pixels per canvas unit for a screen of that size (the same rule, for tests and tools).
    float scaleFor(glm::vec2 screenSize) const;

    // First-enable order; ties of sortOrder are broken by it.
    uint64_t enableOrder() const { return enableOrder_; }

protected:
    void onEnabled() override;
    void onDisabled() override;

private:
    uint64_t enableOrder_ = 0;
};

}  // namespace sl
