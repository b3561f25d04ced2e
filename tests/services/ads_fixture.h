// The services fixture with the ads SDK initialised and the first loads done.
#pragma once

#include "services_fixture.h"

#include "engine/ui/ui_system.h"
#include "sdk/ad_formats.h"
#include "sdk/service_journal.h"
#include "services/cs_banners.h"
#include "services/cs_interestitials.h"
#include "services/cs_rewarded_interestitial.h"
#include "services/cs_rewarded_video.h"

namespace sl::test {

class AdsFixture : public ServicesFixture {
protected:
    // The game's own unit identifiers (the hub's defaults), for per-unit settings.
    static const CSUtility& units() {
        static const CSUtility u;
        return u;
    }
    sdk::ServicesSettings::AdUnit& unit(const std::string& id) {
        auto it = settings.ads.units.find(id);
        if (it == settings.ads.units.end()) it = settings.ads.units.emplace(id, settings.ads.base).first;
        return it->second;
    }
    sdk::ServicesSettings::AdUnit& format(const std::string& name) {
        auto it = settings.ads.formats.find(name);
        if (it == settings.ads.formats.end()) it = settings.ads.formats.emplace(name, settings.ads.base).first;
        return it->second;
    }
    // Start-up chain done, ads initialised, `settle` seconds for the first loads.
    void adsReady(double settle = 2) {
        makeHub();
        CSUtility::finishStartUp(*world);
        hub->initCSUtility(CSUtility::BannerSize::Banner, CSUtility::BannerPosition::Top, false);
        runUntil([&] { return hub->isSDKInitialized(); });
        run(settle);
    }
    CSInterestitials& inter() { return *hub->gameObject().getComponent<CSInterestitials>(); }
    CSRewardedVideo& rewarded() { return *hub->gameObject().getComponent<CSRewardedVideo>(); }
    CSRewardedInterestitial& rewardedInter() { return *hub->gameObject().getComponent<CSRewardedInterestitial>(); }
    CSBanners& banners() { return *hub->gameObject().getComponent<CSBanners>(); }
    int events(const std::string& name) const {
        int n = 0;
        for (const auto& e : AnalyticsLog::events()) n += e == name;
        return n;
    }
};

}  // namespace sl::test
