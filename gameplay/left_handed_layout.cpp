/*
 * Flips the listed HUD elements in place when the stored setting differs from the state they are
 * in.
 */
#include "gameplay/left_handed_layout.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/player_settings.h"

SL_DEFINE_COMPONENT(LeftHandedLayout, sl::Component) { t.field("mirrored", &LeftHandedLayout::mirrored); }

void LeftHandedLayout::mirror(sl::RectTransform& r) {
    // Saved because the next line overwrites it. Anchors 0.75 to 1 become 0 to 0.25, and an offset
    // of -40 becomes 40.
    const float minX = r.anchorMin.x;
    r.anchorMin.x = 1.f - r.anchorMax.x;
    r.anchorMax.x = 1.f - minX;
    r.pivot.x = 1.f - r.pivot.x;
    r.anchoredPosition.x = -r.anchoredPosition.x;
}

void LeftHandedLayout::mirrorSprite(sl::Image& image) {
    static const std::string right = "_right", left = "_left";
    std::string& sprite = image.sprite;
    auto endsWith = [&](const std::string& tail) {
        return sprite.size() >= tail.size() && sprite.compare(sprite.size() - tail.size(), tail.size(), tail) == 0;
    };
    // The else matters: two separate tests would turn "_right" into "_left" and straight back.
    if (endsWith(right)) sprite.replace(sprite.size() - right.size(), right.size(), left);
    else if (endsWith(left)) sprite.replace(sprite.size() - left.size(), left.size(), right);
}

void LeftHandedLayout::onEnabled() {
    // Comparing with the current state keeps a repeated enable from flipping everything back.
    if (PlayerSettings::leftHanded() == mirrored_) return;
    for (const sl::ObjectRef& ref : mirrored) {
        sl::GameObject* o = ref.get();
        if (!o) continue;
        if (auto* rect = o->getComponent<sl::RectTransform>()) mirror(*rect);
        if (auto* image = o->getComponent<sl::Image>()) mirrorSprite(*image);
    }
    mirrored_ = !mirrored_;
}
