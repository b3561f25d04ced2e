/*
 * Plays out the life of full-screen ads and banners from the settings of each ad unit, which
 * decide whether a load fills, whether a show fails and how long it lasts. Callers' callbacks are
 * not run inside load() or show() but handed to the ServiceDispatcher. A full-screen ad goes from
 * load() to show() and ends in finishShow(), reached from the panel, from a timer or through
 * closeByPlayer(). Counters and the list of banners are shared by the whole process and are
 * cleared by FullScreenAd::reset().
 */
#include "sdk/ad_formats.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "sdk/ad_panel.h"
#include "sdk/consent.h"
#include "sdk/service_dispatcher.h"
#include "sdk/service_journal.h"
#include "sdk/services_settings.h"

namespace sl::sdk {

namespace {
bool g_drawn = false;
int g_onScreen = 0;
int g_showsStarted = 0;
int g_rewardsEarned = 0;

// Weak pointers, so being listed does not keep a banner alive; visible() clears out the entries
// that have expired.
std::vector<std::weak_ptr<BannerView>>& views() {
    static std::vector<std::weak_ptr<BannerView>> v;
    return v;
}

bool isRewarded(AdFormat f) { return f == AdFormat::Rewarded || f == AdFormat::RewardedInterstitial; }

// Answers of a shown ad arrive on the unit's thread, in a frame of their own.
void deliver(World& world, const CallSettings& call, std::function<void()> fn) {
    ServiceDispatcher::of(world).schedule(0.0, call.thread, nullptr, std::move(fn));
}

}  // namespace

void AdSurfaces::setDrawn(bool drawn) { g_drawn = drawn; }
bool AdSurfaces::drawn() { return g_drawn; }

// These names are also the keys for looking up a unit's settings, so changing one changes which
// settings apply, not just the journal text.
const char* formatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::RewardedInterstitial: return "rewardedInterstitial";
        case AdFormat::AppOpen: break;
    }
    return "appOpen";
}

// --- full-screen ads -------------------------------------------------------------------------------------

void FullScreenAd::load(World& world, AdFormat format, const std::string& unit, const AdRequest&, LoadDone done) {
    const ServicesSettings::AdUnit& u = ServicesSettings::current().ads.unit(formatName(format), unit);
    auto ad = std::make_shared<FullScreenAd>();
    ad->world_ = &world;
    ad->format_ = format;
    ad->unit_ = unit;
    ad->expiresAfter_ = u.expiresAfter;
    ad->canShow_ = u.canShow;
    // Copied out because `u` refers into the current settings, and the callbacks run after this
    // function has returned.
    const bool fill = u.fill;
    const std::string message = u.message;
    World* w = &world;
    ServiceDispatcher::of(world).schedule(
        u.call, [ad, w] { ad->loadedAt_ = w->clock().realtime(); },
        [ad, fill, message, done = std::move(done)] {
            if (!done) return;
            if (fill) done(ad, std::nullopt);
            else done(nullptr, LoadAdError{{3, message}});
        });
}

bool FullScreenAd::canShowAd() const {
    if (destroyed_ || shown_ || !canShow_ || !world_) return false;
    // With expiresAfter_ 60 and a load at 10 s, the ad is refused from 70 s on. Zero or less means
    // it does not expire.
    if (expiresAfter_ > 0 && world_->clock().realtime() - loadedAt_ >= expiresAfter_) return false;
    return true;
}

// An ad can be shown once: shown_ is set here and never cleared. A refusal is reported through
// events.failedToShow, and onReward is then not kept. Without a world nothing happens at all.
void FullScreenAd::show(std::function<void(Reward)> onReward) {
    if (!world_) return;
    World& w = *world_;
    const ServicesSettings::AdUnit& u = ServicesSettings::current().ads.unit(formatName(format_), unit_);
    // Captured by the callbacks below, so the ad lives until they have run even if the caller lets
    // go of it. This requires the ad to be owned by a shared_ptr, as load() makes it.
    auto self = shared_from_this();
    if (!canShowAd() || u.showFails) {
        const std::string message = u.showFails ? u.message : std::string("The ad cannot be shown.");
        deliver(w, u.call, [self, message] {
            if (self->events.failedToShow) self->events.failedToShow(AdError{1, message});
        });
        return;
    }
    shown_ = true;
    showing_ = true;
    onReward_ = std::move(onReward);
    ++g_onScreen;
    ++g_showsStarted;
    ServiceJournal::record(w.clock().realtime(), std::string("ad shown ") + formatName(format_));
    deliver(w, u.call, [self] {
        if (self->events.opened) self->events.opened();
        if (self->events.impression) self->events.impression();
        if (self->events.paid) self->events.paid(AdValue{"USD", 1000});
    });
    if (AdSurfaces::drawn()) {
        // Rewarded formats count down for at least half a second: showSeconds 0 gives 0.5. The
        // other formats get no countdown.
        const double countdown = isRewarded(format_) ? std::max(0.5, u.showSeconds) : 0.0;
        AdPanel* panel = AdPanel::open(w, formatName(format_), unit_, countdown, [self](bool earned) {
            self->finishShow(earned);
        });
        surface_ = ObjectRef(&panel->gameObject());
        if (ServiceDialogs::interactive()) return;  // the player closes it
    }
    // Headless (and pictured without a player): closed after the unit's time, watched or not.
    const bool earned = u.watchedToEnd;
    // With a panel open but no player, both the panel and this timer can end the show; closed_ in
    // finishShow() lets only the first one count.
    ServiceDispatcher::of(w).schedule(u.showSeconds, CallbackThread::Main, [self, earned] { self->finishShow(earned); },
                                      nullptr);
}

// An open panel decides for itself what closing now means. Without one, a rewarded ad closes
// unearned.
void FullScreenAd::closeByPlayer() {
    if (!showing_) return;
    if (GameObject* o = surface_.get())
        if (AdPanel* p = o->getComponent<AdPanel>()) return p->closeNow();
    finishShow(!isRewarded(format_));
}

// The single end of a show, whichever way it came. It removes the panel, writes the journal and
// queues the callbacks; repeated calls return at the first line.
void FullScreenAd::finishShow(bool earned) {
    if (closed_ || !world_) return;
    closed_ = true;
    if (GameObject* panel = surface_.get()) world_->destroy(*panel);
    showing_ = false;
    --g_onScreen;
    World& w = *world_;
    const ServicesSettings::AdUnit& u = ServicesSettings::current().ads.unit(formatName(format_), unit_);
    ServiceJournal::record(w.clock().realtime(), std::string("ad closed ") + formatName(format_) +
                                                     (isRewarded(format_) ? (earned ? " rewarded" : " early") : ""));
    auto self = shared_from_this();
    auto reward = [self] {
        if (self->onReward_) self->onReward_(Reward{});
    };
    auto close = [self] {
        if (self->events.closed) self->events.closed();
    };
    // `earned` is also true for an interstitial watched to its end, so the format has to be
    // checked too.
    const bool pays = earned && isRewarded(format_);
    if (pays) ++g_rewardsEarned;
    // The unit chooses the order the caller sees: reward then closed, or closed then reward. Game
    // code can be tried against both.
    if (pays && !u.rewardAfterClose) deliver(w, u.call, reward);
    deliver(w, u.call, close);
    if (pays && u.rewardAfterClose) deliver(w, u.call, reward);
}

// Only bars future shows; one already running still goes on to finishShow().
void FullScreenAd::destroy() { destroyed_ = true; }

int FullScreenAd::onScreen() { return g_onScreen; }
int FullScreenAd::showsStarted() { return g_showsStarted; }
int FullScreenAd::rewardsEarned() { return g_rewardsEarned; }
void FullScreenAd::reset() {
    g_onScreen = 0;
    g_showsStarted = 0;
    g_rewardsEarned = 0;
    BannerView::reset();
}

// --- banners ---------------------------------------------------------------------------------------------

std::shared_ptr<BannerView> BannerView::create(World& world, const std::string& unit, AdSize size, AdPosition position,
                                               bool big) {
    auto v = std::make_shared<BannerView>();
    v->world_ = &world;
    v->unit_ = unit;
    v->size_ = size;
    v->position_ = position;
    v->big_ = big;
    // Listed from creation, though visible() passes over it until a load has filled.
    views().push_back(v);
    return v;
}

void BannerView::load(const AdRequest&) {
    if (!world_ || destroyed_) return;
    const ServicesSettings::AdUnit& u = ServicesSettings::current().ads.unit(big_ ? "bigBanner" : "banner", unit_);
    auto self = shared_from_this();
    const bool fill = u.fill;
    const std::string message = u.message;
    // The first function updates the banner's own state and the second tells the caller. Both hold
    // `self`, so the view outlives a pending load.
    ServiceDispatcher::of(*world_).schedule(
        u.call,
        [self, fill] {
            // The banner may have been destroyed while the load was pending; no bar must appear
            // then.
            if (!fill || self->destroyed_) return;
            self->loaded_ = true;
            if (AdSurfaces::drawn() && self->world_)
                if (GameObject* bar = AdPanel::openBar(*self->world_, self->unit_, static_cast<float>(self->size_.width),
                                                       static_cast<float>(self->size_.height),
                                                       static_cast<int>(self->position_)))
                    self->surface_ = ObjectRef(bar);
        },
        [self, fill, message] {
            if (fill) {
                if (self->onLoaded) self->onLoaded();
            } else if (self->onFailedToLoad) {
                self->onFailedToLoad(LoadAdError{{3, message}});
            }
        });
}

// Safe to repeat. The bar exists only if a load filled while ads were drawn, hence the null check.
void BannerView::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    loaded_ = false;
    if (world_)
        if (GameObject* bar = surface_.get()) world_->destroy(*bar);
}

std::vector<std::shared_ptr<BannerView>> BannerView::visible() {
    std::vector<std::shared_ptr<BannerView>> out;
    for (auto& w : views())
        if (auto v = w.lock(); v && v->loaded_ && !v->destroyed_) out.push_back(v);
    // Drops the entries of banners that are gone, so the list does not grow with every banner
    // created.
    std::erase_if(views(), [](const std::weak_ptr<BannerView>& w) { return w.expired(); });
    return out;
}

// Existing banners are not destroyed, but visible() no longer reports them.
void BannerView::reset() { views().clear(); }

}  // namespace sl::sdk
