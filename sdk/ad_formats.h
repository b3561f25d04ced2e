// The simulated ad formats. Full-screen ads (interstitial, rewarded, rewarded interstitial, app open) load
// for a unit with a call-back that receives the ad or a load error, answer whether they can be shown, show
// (with a reward call-back for the rewarded formats), and report opened, impression, clicked, closed,
// failed to show and paid through their event call-backs. Banner views load at a size and position and
// report loaded, failed, opened and closed. Every outcome, latency and call-back thread comes from the
// "ads" section of the services settings; answers are delivered in a fixed frame by the dispatcher.
// A shown ad stays on screen for its unit's showSeconds (headless) or until the player closes it (the
// window draws it as a test panel: AdSurfaces). A destroyed ad reads as not showable; the SDK may still
// deliver an answer already under way, and the receiver decides what a late answer means.
// Depends on: ad_types.h, service_dispatcher.h, services_settings.h.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "sdk/ad_types.h"

namespace sl {
class World;
}

namespace sl::sdk {

enum class AdFormat { Interstitial, Rewarded, RewardedInterstitial, AppOpen };
const char* formatName(AdFormat format);

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    using LoadDone = std::function<void(std::shared_ptr<FullScreenAd>, std::optional<LoadAdError>)>;

    static void load(World& world, AdFormat format, const std::string& unit, const AdRequest& request, LoadDone done);

    bool canShowAd() const;
    // Shows the ad; `onReward` runs when the player has earned it (rewarded formats).
    void show(std::function<void(Reward)> onReward = nullptr);
    void destroy();
    bool destroyed() const { return destroyed_; }
    bool showing() const { return showing_; }
    // The player closes the ad now (the window's close button; tests).
    void closeByPlayer();

    AdFormat format() const { return format_; }
    const std::string& unit() const { return unit_; }
    FullScreenContentEvents events;

    // Ads on screen now, and every show of this run in order (tests, invariants).
    static int onScreen();
    static int showsStarted();
    // Showings of a rewarded format the player watched to the end (the reward was given).
    static int rewardsEarned();
    static void reset();

private:
    void finishShow(bool earned);

    World* world_ = nullptr;
    AdFormat format_ = AdFormat::Interstitial;
    std::string unit_;
    double loadedAt_ = 0;
    double expiresAfter_ = 0;
    bool canShow_ = true;
    bool destroyed_ = false;
    bool shown_ = false;
    bool showing_ = false;
    bool closed_ = false;
    std::function<void(Reward)> onReward_;
    ObjectRef surface_;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

struct AdSize {
    int width = 320;
    int height = 50;
    bool adaptive = false;
    static AdSize banner() { return {320, 50, false}; }
    static AdSize mediumRectangle() { return {300, 250, false}; }
    // The adaptive size anchored for the current orientation at full screen width.
    static AdSize adaptiveFullWidth() { return {-1, 60, true}; }
    friend bool operator==(const AdSize&, const AdSize&) = default;
};

class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    static std::shared_ptr<BannerView> create(World& world, const std::string& unit, AdSize size, AdPosition position,
                                              bool big);
    void load(const AdRequest& request);
    void destroy();
    bool destroyed() const { return destroyed_; }
    bool loaded() const { return loaded_; }
    const std::string& unit() const { return unit_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }

    std::function<void()> onLoaded;
    std::function<void(LoadAdError)> onFailedToLoad;
    std::function<void()> onOpened;
    std::function<void()> onClosed;

    // Views loaded and not destroyed: on screen.
    static std::vector<std::shared_ptr<BannerView>> visible();
    static void reset();

private:
    World* world_ = nullptr;
    std::string unit_;
    AdSize size_;
    AdPosition position_ = AdPosition::Top;
    bool big_ = false;
    bool loaded_ = false;
    bool destroyed_ = false;
    ObjectRef surface_;
};

// Whether shown ads and banners are drawn (the window, screenshots) as test panels and bars of our UI.
class AdSurfaces {
public:
    static void setDrawn(bool drawn);
    static bool drawn();
};

}  // namespace sl::sdk
