/*
 * Swaps the banners as the pause screen is enabled and disabled, and passes each button press on
 * through onPausebuttonclick.
 */
#include "gameplay/pause_screne.h"

#include "services/cs_utility.h"

SL_DEFINE_COMPONENT(PauseScrene, sl::Component) {
    t.field("gpText", &PauseScrene::gpText);
    t.method("buttonClick", &PauseScrene::buttonClick);
}

// The small banner is hidden before the large one is requested; with no CSUtility instance nothing
// happens.
void showScreenBanners() {
    if (CSUtility* hub = CSUtility::Instance()) {
        hub->hideBanner();
        hub->showBigBanner(CSUtility::BannerPosition::BottomRight);
    }
}

void restoreScreenBanners() {
    if (CSUtility* hub = CSUtility::Instance()) {
        hub->hideBigBanner();
        hub->ShowBanner(CSUtility::BannerSize::Banner, CSUtility::BannerPosition::Top, true);
    }
}

void PauseScrene::onEnabled() { showScreenBanners(); }
void PauseScrene::onDisabled() { restoreScreenBanners(); }

void PauseScrene::buttonClick(sl::GameObject* btn) {
    if (onPausebuttonclick.hasSubscribers()) onPausebuttonclick.raise(btn);
}
