/*
 * Moves an image's alpha at a steady rate towards peak or zero, following the flag set by rise()
 * and fall().
 */
#include "frontend/menu_veil.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/image.h"

SL_DEFINE_COMPONENT(MenuVeil, sl::Component) {
    t.field("image", &MenuVeil::image);
    t.field("peak", &MenuVeil::peak);
    t.field("riseSeconds", &MenuVeil::riseSeconds);
    t.field("fallSeconds", &MenuVeil::fallSeconds);
}

void MenuVeil::onEnabled() { apply(); }

void MenuVeil::clear() {
    rising_ = false;
    alpha_ = 0.f;
    apply();
}

void MenuVeil::onUpdate() {
    const float dt = static_cast<float>(world().clock().deltaTime());
    // With a peak of 0.5 and a rise of 1 s, a frame of 0.1 s adds 0.05. A duration of 0 covers the
    // whole way in one frame.
    if (rising_) alpha_ = std::min(peak, alpha_ + (riseSeconds > 0.f ? dt * peak / riseSeconds : peak));
    else alpha_ = std::max(0.f, alpha_ - (fallSeconds > 0.f ? dt * peak / fallSeconds : peak));
    apply();
}

void MenuVeil::apply() {
    if (sl::Image* i = image.get()) i->color.a = alpha_;
}
