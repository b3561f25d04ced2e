// A cross-promotion icon: when enabled it shows the next icon entry (shared rotation across every icon
// of the app), reports the show, opens the entry's store page when clicked, and pulses while shown.
// Without icon data or with icons switched off it hides itself.
// Depends on: engine/core, engine/ui/image.h, cs_utility.h, cross_promotion.h.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "services/cross_promotion.h"

namespace sl {
class Image;
}

class IconAds : public sl::Component {
    SL_COMPONENT(IconAds, sl::Component)
public:
    static inline int cpIconIndex = 0;
    static inline std::vector<CPTexture> mList;
    sl::Ref<sl::Image> CPImage;
    CPTexture mData;
    float scale = 1.f;
    bool tempFlag = false;

    void onAdClicked();

protected:
    void onEnabled() override;
    void onUpdate() override;
    void onDisabled() override;
};
