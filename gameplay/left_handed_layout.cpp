#include "gameplay/left_handed_layout.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "game/player_settings.h"

SL_DEFINE_COMPONENT(LeftHandedLayout, sl::Component) { t.field("mirrored", &LeftHandedLayout::mirrored); }

void LeftHandedLayout::mirror(sl::RectTransform& r) {
    const float minX = r.anchorMin.x;
    r.anchorMin.x = 1.f - r.anchorMax.x;
    r.anchorMax.x = 1.f - minX;
    r.pivot.x = 1.f - r.pivot.x;
    r.anchoredPosition.x = -r.anchoredPosition.x;
}

void LeftHandedLayout::onEnabled() {
    if (PlayerSettings::leftHanded() == mirrored_) return;
    for (const sl::ObjectRef& ref : mirrored)
        if (sl::GameObject* o = ref.get())
            if (auto* rect = o->getComponent<sl::RectTransform>()) mirror(*rect);
    mirrored_ = !mirrored_;
}
