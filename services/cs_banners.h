// The simple banner (a strip, at the top on the menus and during play) and the big banner (medium
// rectangle, bottom right on the pause and level-end screens). Remembers a simple banner asked for
// before the ads SDK is ready, walks the three units on load failures, records which banners the game
// wants on screen (what the app-open and cross-promotion steps hide and restore), and stands aside while
// the cross-promotion interstitial is up. An answer from a view that has since been replaced or
// destroyed is ignored: a banner the game hid stays hidden, and a late failure of an old view does not
// show it again.
// Depends on: engine/core, sdk/ad_formats.h, cs_utility.h.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "sdk/ad_formats.h"

class CSBanners : public sl::Component {
    SL_COMPONENT(CSBanners, sl::Component)
public:
    static CSBanners* Instance();

    int currentBannerID = 1;
    int currentBigBannerID = 1;
    bool bannerCalledBeforeInit = false;
    bool bannerHideCallSent = false;
    bool bigBannerHideCallSent = false;
    sl::sdk::AdSize CurrentSimpleBannerSize = sl::sdk::AdSize::banner();
    sl::sdk::AdPosition CurrentSimpleBannerPosition = sl::sdk::AdPosition::Top;
    sl::sdk::AdPosition CurrentBigBannerPosition = sl::sdk::AdPosition::BottomLeft;
    bool bannerBeingShown = false;
    bool BigbannerBeingShown = false;
    bool CurrentBannerTypeIsAdaptive = false;

    void ShowBanner(sl::sdk::AdSize adSize, sl::sdk::AdPosition bannerPosition, bool overRideFirebaseSize);
    void showBigBanner(sl::sdk::AdPosition bigBannerPosition);
    void hideBanner();
    void hideBigBanner();

    const std::shared_ptr<sl::sdk::BannerView>& simpleView() const { return SimplebannerView; }
    const std::shared_ptr<sl::sdk::BannerView>& bigView() const { return BigBannerView; }

protected:
    void onCreated() override;

private:
    void simpleLoaded(const sl::sdk::BannerView* view);
    void simpleFailed(const sl::sdk::BannerView* view, const std::string& message);
    void bigLoaded(const sl::sdk::BannerView* view);
    void bigFailed(const sl::sdk::BannerView* view, const std::string& message);
    void attach(const std::shared_ptr<sl::sdk::BannerView>& view, bool big);

    static inline sl::Ref<CSBanners> instance_;
    std::shared_ptr<sl::sdk::BannerView> SimplebannerView;
    std::shared_ptr<sl::sdk::BannerView> BigBannerView;
};
