// Rewarded interstitials (loaded when switched on, offered through the hub): in the update after a
// showing closed, the completed call-back runs when the reward came and the not-completed one otherwise;
// the failure call-back runs in the next update when no showable ad was held. A held ad that cannot be
// shown (expired, destroyed) is treated as none. Flags are cleared when a showing starts and at every
// close handled; each call-back runs at most once. One load in flight at a time.
// Depends on: engine/core, sdk/ad_formats.h, cs_utility.h, cs_firebase.h.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/component.h"
#include "sdk/ad_formats.h"

class CSRewardedInterestitial : public sl::Component {
    SL_COMPONENT(CSRewardedInterestitial, sl::Component)
public:
    static CSRewardedInterestitial* Instance();

    int currentRewardedInterID = 1;
    bool rewardedInterAdClosed = false;
    bool rewardedInterAdCompleted = false;
    bool AdFailedtoShow = false;

    void loadRewardedInterestitial();
    bool isRewardedIntertitialAvailable() const;
    void showRewardedIntertitial(std::function<void()> completed, std::function<void()> notCompleted,
                                 std::function<void()> failed);
    int rewardsPaid() const { return rewardsPaid_; }

protected:
    void onCreated() override;
    void onUpdate() override;

private:
    void loaded(uint64_t generation, std::shared_ptr<sl::sdk::FullScreenAd> ad, const std::string* error);
    void attach(const std::shared_ptr<sl::sdk::FullScreenAd>& ad);

    static inline sl::Ref<CSRewardedInterestitial> instance_;
    std::shared_ptr<sl::sdk::FullScreenAd> rewardedInterstitialAd;
    std::shared_ptr<sl::sdk::FullScreenAd> shown_;
    std::function<void()> rewardedInterCompletedCallBack;
    std::function<void()> rewardedInterNotCompletedCallBack;
    std::function<void()> mrewardedInterFailedCallback;
    uint64_t generation_ = 0;
    bool loading_ = false;
    bool reloadAfterLoad_ = false;
    int rewardsPaid_ = 0;
};
