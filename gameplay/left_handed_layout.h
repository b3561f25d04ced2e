// The left-handed HUD: when the player's settings ask for it, the listed elements (FIRE, the zoom slider
// with its factor, the tutorial boxes and their tails that point at them) are mirrored to the other side
// of the screen: anchors, pivot and offset flipped left for right, so they keep their distance from the
// edge on any screen shape; a listed picture named "..._right" or "..._left" turns the other way.
// Applied when the HUD is enabled; a change of the setting takes effect at the next level.
// Depends on: engine/core, engine/ui/rect_transform.h, game/player_settings.h.
#pragma once

#include <vector>

#include "engine/core/component.h"

namespace sl {
class Image;
class RectTransform;
}

class LeftHandedLayout : public sl::Component {
    SL_COMPONENT(LeftHandedLayout, sl::Component)
public:
    std::vector<sl::ObjectRef> mirrored;

    bool isMirrored() const { return mirrored_; }
    // Flips one rect left for right (twice gives the rect back).
    static void mirror(sl::RectTransform& rect);
    // A picture that points one way ("..._right" / "..._left") points the other way.
    static void mirrorSprite(sl::Image& image);

protected:
    void onEnabled() override;

private:
    bool mirrored_ = false;
};
