// The soft darkening between the menu background's shots. The background's loop raises its fade for a
// second before each camera cut and lowers it after; shown as an opaque black overlay that is a full
// second of black screen. The veil instead eases its image's alpha towards `peak` while the fade is up and
// back to clear after it, on scaled time, so the old shot dims, the cut happens under a half-dark veil
// and the new shot brightens: the picture never goes black.
// Depends on: engine/core (component, clock), engine/ui/image.h.
#pragma once

#include "engine/core/component.h"

namespace sl {
class Image;
}

class MenuVeil : public sl::Component {
    SL_COMPONENT(MenuVeil, sl::Component)
public:
    sl::Ref<sl::Image> image;  // the veil's image (its colour's alpha is driven here)
    float peak = 0.5f;          // the darkest the veil goes
    float riseSeconds = 1.0f;   // from clear to peak
    float fallSeconds = 0.4f;   // from peak to clear

    void rise() { rising_ = true; }
    void fall() { rising_ = false; }
    float alpha() const { return alpha_; }
    void clear();

protected:
    void onEnabled() override;
    void onUpdate() override;

private:
    void apply();
    float alpha_ = 0.f;
    bool rising_ = false;
};
