/*
 * Works out how many pixels a canvas unit covers and registers enabled canvases with the world's
 * UiSystem. Scale and size are computed on each call from the current screen or safe area, so
 * nothing has to be refreshed after a resize. screenArea() picks the area, scaleFor() turns it
 * into a scale, and size() divides one by the other.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

namespace sl {

SL_DEFINE_COMPONENT(Canvas, Component) {
    t.field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("scaleWithScreen", &Canvas::scaleWithScreen)
        .field("scaleFactor", &Canvas::scaleFactor)
        .field("sortOrder", &Canvas::sortOrder)
        .field("expand", &Canvas::expand)
        .field("overrideSorting", &Canvas::overrideSorting)
        .field("modal", &Canvas::modal)
        .field("dimColor", &Canvas::dimColor)
        .field("safeArea", &Canvas::safeArea);
}

// enableOrder_ is not copied: the copy starts at 0 and draws its own number when first enabled.
Canvas::Canvas(const Canvas& other)
    : Component(other),
      referenceResolution(other.referenceResolution),
      matchWidthOrHeight(other.matchWidthOrHeight),
      scaleWithScreen(other.scaleWithScreen),
      scaleFactor(other.scaleFactor),
      sortOrder(other.sortOrder),
      expand(other.expand),
      overrideSorting(other.overrideSorting),
      modal(other.modal),
      safeArea(other.safeArea),
      dimColor(other.dimColor) {}

// Returns a positive scale for unusable input too, because size() divides by it.
float Canvas::scaleFor(glm::vec2 screen) const {
    if (!scaleWithScreen) return scaleFactor > 0.f ? scaleFactor : 1.f;
    if (referenceResolution.x <= 0.f || referenceResolution.y <= 0.f || screen.x <= 0.f || screen.y <= 0.f) return 1.f;
    // Blending the logarithms keeps the blend symmetric: a screen twice as wide and half as high as the
    // reference gives 1 at a match of 0.5, not 1.25.
    const float logW = std::log2(screen.x / referenceResolution.x);
    const float logH = std::log2(screen.y / referenceResolution.y);
    // A 2560x720 screen against 1280x720 gives logs 1 and 0: expand takes the smaller, scale 1,
    // and the canvas becomes 2560x720 units.
    if (expand) return std::exp2(std::min(logW, logH));
    const float m = matchWidthOrHeight < 0.f ? 0.f : matchWidthOrHeight > 1.f ? 1.f : matchWidthOrHeight;
    // For that same screen, a match of 0.5 gives 2^0.5, about 1.41.
    return std::exp2(logW + (logH - logW) * m);
}

ScreenRect Canvas::screenArea() const {
    const UiSystem& ui = world().system<UiSystem>();
    return safeArea ? ui.safeArea() : ScreenRect{{0.f, 0.f}, ui.screenSize()};
}

float Canvas::scale() const { return scaleFor(screenArea().size); }

glm::vec2 Canvas::size() const {
    const glm::vec2 area = screenArea().size;
    return area / scaleFor(area);
}

void Canvas::onEnabled() {
    UiSystem& ui = world().system<UiSystem>();
    // Zero means never enabled; a number once drawn is kept, so hiding and showing a canvas does
    // not change its place among ties.
    if (enableOrder_ == 0) enableOrder_ = ui.nextCanvasOrder();
    ui.addCanvas(*this);
}

void Canvas::onDisabled() { world().system<UiSystem>().removeCanvas(*this); }

}  // namespace sl
