/*
 * Takes one entry from the hub's list on enabling and keeps it in mData, which the click handler
 * later reads for its link and event name. Each update steps the scale, and disabling puts it back
 * to 1.
 */
#include "services/icon_ads.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "sdk/address_opener.h"
#include "services/cs_utility.h"
#include "services/install_button_animation.h"

SL_DEFINE_COMPONENT(IconAds, sl::Component) {
    t.field("CPImage", &IconAds::CPImage);
    t.method("onAdClicked", &IconAds::onAdClicked);
}

void IconAds::onEnabled() {
    CSUtility* hub = CSUtility::Instance();
    if (!hub || !hub->EnableCrossPromoIcon) {
        if (hub) hub->log("IconCP is Disabled or Ads are disabled. Cannot Show");
        gameObject().setActive(false);
        return;
    }
    const std::vector<CPTexture>* list = hub->getIconCPData();
    // Cleared before the list is checked, so that without a list no entry from an earlier show
    // stays behind for onAdClicked.
    mData = CPTexture{};
    if (!list) {
        hub->log("CP Icon Data is Null. Returning");
        gameObject().setActive(false);
        return;
    }
    mList = *list;
    // The index is only brought into range here, as the increment below may leave it one past the
    // end: with three entries, showing entry 2 leaves 3, and the next enable starts again at 0.
    if (cpIconIndex < 0 || cpIconIndex >= static_cast<int>(mList.size())) cpIconIndex = 0;
    mData = mList[static_cast<size_t>(cpIconIndex)];
    if (!mData.mTexture) {
        hub->log("Cannot Show CP. Texture is Null.");
        return;
    }
    if (sl::Image* image = CPImage.get()) image->color = mData.mTexture->color;
    hub->logSimpleEvent("CP_Icon_" + crosspromo::cleanId(mData.id) + "_Shown");
    ++cpIconIndex;
}

void IconAds::onAdClicked() {
    // An empty package means no entry was picked, so nothing is opened or logged.
    if (mData.appPackage.empty()) return;
    sl::AddressOpener::open(mData.getLink());
    if (CSUtility* hub = CSUtility::Instance()) hub->logSimpleEvent("CP_Icon_" + crosspromo::cleanId(mData.id) + "_Clicked");
}

void IconAds::onUpdate() {
    InstallButtonAnimation::pulse(scale, tempFlag);
    if (scale < 1.1f) transform().setLocalScale({scale, scale, 0.f});
}

void IconAds::onDisabled() {
    scale = 1.f;
    transform().setLocalScale({1.f, 1.f, 0.f});
}
