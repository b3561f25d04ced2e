// Interstitials: loaded with the three-unit fallback, shown on request when the hub's timer rule allows,
// with the cross-promotion interstitial taking a turn every CrossPromoCount shown ones and standing in
// when no interstitial is held. The caller's closed call-back runs on the main thread in the update after
// the close, at most once. One load is in flight at a time; answers of a load that was superseded, and
// events of an ad other than the one shown, are ignored. A destroyed ad still held reads as not showable.
// Depends on: engine/core, sdk/ad_formats.h, cs_utility.h, cs_firebase.h.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/component.h"
#include "sdk/ad_formats.h"

class CSInterestitials : public sl::Component {
    SL_COMPONENT(CSInterestitials, sl::Component)
public:
    static CSInterestitials* Instance();

    int currrentInterID = 1;
    bool CallInterAdClosedEvent = false;
    int adCounter = 0;

    void loadInterestitials();
    bool ShowInterestitial(std::function<void()> InterestitialAdClosedEvent);
    // The cross-promotion interstitial closed: a stored closed call-back runs in the next update.
    void closedByCrossPromotion() {
        if (InterAdClosedCallBack) CallInterAdClosedEvent = true;
    }
    bool loading() const { return loading_; }
    const std::shared_ptr<sl::sdk::FullScreenAd>& held() const { return interstitial; }
    // Units asked for, in order (tests of the fallback).
    const std::vector<std::string>& unitsRequested() const { return unitsRequested_; }

protected:
    void onCreated() override;
    void onUpdate() override;

private:
    void loaded(uint64_t generation, std::shared_ptr<sl::sdk::FullScreenAd> ad, const std::string* error);
    void attach(const std::shared_ptr<sl::sdk::FullScreenAd>& ad);
    bool showCrossPromotion();

    static inline sl::Ref<CSInterestitials> instance_;
    std::shared_ptr<sl::sdk::FullScreenAd> interstitial;
    std::shared_ptr<sl::sdk::FullScreenAd> shown_;
    std::function<void()> InterAdClosedCallBack;
    uint64_t generation_ = 0;
    bool loading_ = false;
    bool reloadAfterLoad_ = false;
    std::vector<std::string> unitsRequested_;
};
