// Rewarded videos: loaded with the three-unit fallback; a show request with a held, showable ad shows it
// and the completed call-back runs in the update after the close, once, only when the reward came during
// that showing. The reward and close flags are cleared when a showing starts and at every close handled,
// so a reward is paid only for the showing that earned it. An unshowable held ad runs the failure call-back
// in the next update and reloads; no held ad, or the SDK not ready, runs nothing (the screens keep their
// button). One load in flight at a time; answers of superseded loads and events of other ads are ignored.
// Depends on: engine/core, sdk/ad_formats.h, cs_utility.h, cs_firebase.h.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "sdk/ad_formats.h"

class CSRewardedVideo : public sl::Component {
    SL_COMPONENT(CSRewardedVideo, sl::Component)
public:
    static CSRewardedVideo* Instance();

    std::string currentRewardVideoAdID;
    int currentRewardedAdID = 1;
    bool rewardedVideoAdisCompleted = false;
    bool rewardedVideoAdClosed = false;
    bool rewardedVideoAdHasFailed = false;

    void loadRewardedVideoAds();
    bool isRewardedVideoAdAvailable() const;
    void showRewardedVideoAds(std::function<void()> rewardedAdCompleted, std::function<void()> rewardedFailedCallback);
    bool loading() const { return loading_; }
    const std::vector<std::string>& unitsRequested() const { return unitsRequested_; }
    // Completed call-backs run so far (invariants: never more than completed showings).
    int rewardsPaid() const { return rewardsPaid_; }
    int showingsClosed() const { return showingsCompleted_; }

protected:
    void onCreated() override;
    void onUpdate() override;

private:
    void loaded(uint64_t generation, std::shared_ptr<sl::sdk::FullScreenAd> ad, const std::string* error);
    void attach(const std::shared_ptr<sl::sdk::FullScreenAd>& ad);

    static inline sl::Ref<CSRewardedVideo> instance_;
    std::shared_ptr<sl::sdk::FullScreenAd> rewardedVideoAd;
    std::shared_ptr<sl::sdk::FullScreenAd> shown_;
    std::function<void()> rewardedVideoAdCallbackAction;
    std::function<void()> mrewardedFailedCallback;
    uint64_t generation_ = 0;
    bool loading_ = false;
    bool reloadAfterLoad_ = false;
    int rewardsPaid_ = 0;
    int showingsCompleted_ = 0;
    std::vector<std::string> unitsRequested_;
};
