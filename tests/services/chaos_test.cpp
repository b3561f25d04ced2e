// Chaos: simulated launches with random fills, failures, latencies, call-back threads and orders, each
// played for a while through the hub's operations, with the invariants checked after every step: never a
// double reward, never a reward without a completed showing, never stuck in the splash, the time scale
// back to 1 after every ad, no banner on screen that the game hid. Seeded: a failure names its seed, and
// SIGHTLINE_CHAOS_SEED=S replays it. SIGHTLINE_CHAOS_SEEDS=N runs N seeds (scripts/chaos.sh).
#include "ads_fixture.h"

#include "engine/audio/audio_system.h"

#include <cstdlib>
#include <random>

namespace sl::test {
namespace {

// Plays random launches of the services on simulated time and stops each at its first broken rule.
// launch() takes all its choices from one generator: first the call settings and server values,
// then the ad formats, then a world built with them, then thirty hub operations with a random
// stretch of frames after each. It returns the broken rule as text, or an empty string, and the
// test turns text into a failure. The order of the draws is part of a replay: adding, removing or
// moving one changes what existing seeds do.
class Chaos : public AdsFixture {
protected:
    // One launch; returns the first broken invariant, or "".
    std::string launch(uint64_t seed) {
        freshInstall();
        std::mt19937_64 rng(seed);
        auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
        auto between = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
        auto thread = [&] { return chance(0.5) ? sdk::CallbackThread::Worker : sdk::CallbackThread::Main; };
        // Failure and silence are drawn separately, so one call can have both set. Each use draws
        // in the same order: latency, failure, silence, thread.
        auto call = [&](sdk::CallSettings& c, double failP, double silentP) {
            c.latency = between(0, 2);
            c.fails = chance(failP);
            c.answers = !chance(silentP);
            c.thread = thread();
        };
        call(settings.consent.update, 0.1, 0.03);
        settings.consent.required = chance(0.3);
        call(settings.consent.load, 0.1, 0.02);
        call(settings.consent.show, 0.1, 0.02);
        // The failure chance is 0 here and for setDefaults below: these two are only made slow or
        // silent.
        call(settings.adsInit, 0.0, 0.03);
        call(settings.remoteConfig.dependencies, 0.1, 0.02);
        call(settings.remoteConfig.setDefaults, 0.0, 0.02);
        call(settings.remoteConfig.fetch, 0.3, 0.02);
        call(settings.remoteConfig.activate, 0.1, 0.02);
        setServerValue("SDKUseTrippleIDs", chance(0.5) ? "true" : "false");
        // The cast drops the fraction, so 39.7 gives "39" and 0.4 gives "0".
        setServerValue("SDK_adTimerInter", std::to_string(static_cast<int>(between(0, 40))));
        setServerValue("SDKEnableOpenAds", chance(0.8) ? "true" : "false");
        setServerValue("SDKEnableLogs", "false");
        if (chance(0.5)) {
            setServerValue("SDKEnableCrossPromo", "true");
            // Starting from 1 keeps the count from being 0: 1.2 gives "1" and 3.9 gives "3".
            setServerValue("SDKCrossPromoCount", std::to_string(static_cast<int>(between(1, 4))));
            // The second entry's picture cannot be loaded, so the panel's turns meet both a usable
            // entry and one without a picture.
            setServerValue("SDK_CP_Data", R"({"InterstatialAdsdata": [
                {"package": "games.sightline.skyraid", "ImageLink": "https://cdn.example/desert_recon.png", "id": "desert"},
                {"package": "games.sightline.deeprun", "ImageLink": "https://cdn.example/missing.png", "id": "gone"}]})");
        }
        for (const char* f : {"banner", "bigBanner", "interstitial", "rewarded", "rewardedInterstitial", "appOpen"}) {
            sdk::ServicesSettings::AdUnit u;
            u.fill = chance(0.7);
            u.call.latency = between(0, 4);
            u.call.thread = thread();
            u.call.answers = !chance(0.05);
            u.expiresAfter = chance(0.2) ? between(1, 30) : 0;
            u.canShow = !chance(0.1);
            u.showFails = chance(0.1);
            u.showSeconds = between(0.5, 6);
            u.watchedToEnd = !chance(0.3);
            u.rewardAfterClose = chance(0.5);
            settings.ads.formats[f] = u;
        }
        // Applied before the world exists, so that start-up in the splash scene already runs with
        // the drawn settings.
        sdk::ServicesSettings::use(settings);
        world = std::make_unique<World>();
        if (!world->loadSceneNow("SplashScene")) return "the splash did not load";
        // Fetched anew for each launch, after the scene has loaded: the hub of the launch before
        // went with its world.
        hub = CSUtility::Instance();
        hub->EnableRewardedInterestitial = chance(0.5);

        // The splash is left within the watchdog's limit, or the app-open wait after the chain's end.
        const double limit = CSOpenAds::kStartUpWatchdogSeconds + CSFirebase::kMaxOpenAdWaitSeconds + 1;
        // The limit is in seconds and the loop counts frames, hence the factor of 60. It ends
        // either on leaving the splash or on running out of time, so the scene is asked for again
        // below.
        for (int i = 0; i < limit * 60 && world->activeSceneName() == "SplashScene"; ++i) world->step(1.0 / 60);
        if (world->activeSceneName() == "SplashScene") return "stuck in the splash";

        int requested = 0, paid = 0, failures = 0;
        std::vector<int> paidPerRequest;
        for (int step = 0; step < 30; ++step) {
            // Two of the eight numbers lead to the rewarded video, so it comes up twice as often
            // as each other operation.
            switch (std::uniform_int_distribution<int>(0, 7)(rng)) {
                case 0:
                case 1: {
                    // The number is captured by value and the list by reference. A later request
                    // may make the list reallocate while this callback is still waiting, and an
                    // index survives that where a pointer to the element would not.
                    const int id = requested++;
                    paidPerRequest.push_back(0);
                    hub->showRewardedVideoAds([&, id] { ++paid, ++paidPerRequest[id]; }, [&] { ++failures; });
                    break;
                }
                case 2: hub->ShowInterestitial([] {}); break;
                case 3: hub->ShowBanner(CSUtility::BannerSize::Banner, CSUtility::BannerPosition::Top, true); break;
                case 4: hub->hideBanner(); break;
                case 5: chance(0.5) ? hub->showBigBanner(CSUtility::BannerPosition::BottomRight) : hub->hideBigBanner(); break;
                case 6: {
                    const int id = requested++;
                    paidPerRequest.push_back(0);
                    hub->showRewardedIntertitial([&, id] { ++paid, ++paidPerRequest[id]; }, nullptr, [&] { ++failures; });
                    break;
                }
                case 7:
                    // Focus is lost and regained with no frame in between.
                    world->setApplicationFocus(false);
                    world->setApplicationFocus(true);
                    break;
            }
            // From 3 frames (0.05 * 60) to just under 240. Showings last 0.5 to 6 seconds, so the
            // next operation often arrives while an ad is still up.
            const int frames = static_cast<int>(between(0.05, 4) * 60);
            for (int f = 0; f < frames; ++f) {
                world->step(1.0 / 60);
                CSBanners* b = CSBanners::Instance();
                for (const auto& v : sdk::BannerView::visible()) {
                    // Views are matched by identity. Without a banners component both are false,
                    // so any visible banner is reported as left over.
                    const bool big = b && v == b->bigView();
                    const bool simple = b && v == b->simpleView();
                    if (!big && !simple) return "a banner on screen that is no longer the game's";
                    if (simple && !b->bannerBeingShown) return "a simple banner on screen that the game hid";
                    if (big && !b->BigbannerBeingShown) return "a big banner on screen that the game hid";
                }
            }
            // Checked per request because the total can hide a double payment: with two completed
            // showings, one request paid twice and the other not at all, paid is 2 and so is the
            // number earned.
            for (int n : paidPerRequest)
                if (n > 1) return "a request paid twice";
            // Fewer paid than earned is allowed, since a reward may still be on its way to its
            // callback.
            if (paid > sdk::FullScreenAd::rewardsEarned()) return "a reward without a completed showing";
            // The scale is judged only with no ad on screen, as it may differ from 1 during a
            // showing.
            if (sdk::FullScreenAd::onScreen() == 0 && world->clock().timeScale() != 1.0)
                return "the time scale was not restored";
            if (!hub->CPisBeingShown)
                if (auto* audio = world->findSystem<AudioSystem>(); audio && audio->allPaused())
                    return "the audio was not resumed after the cross-promotion panel";
        }
        // Everything on screen ends; the hub's clock of full-screen ads reads none showing.
        for (int f = 0; f < 10 * 60; ++f) world->step(1.0 / 60);
        // The longest showing drawn is 6 seconds, so the 10 seconds just stepped outlast an ad
        // that was already up after the last operation.
        if (sdk::FullScreenAd::onScreen() != 0) return "an ad never closed";
        if (hub->AdShowingAtTheMoment) return "the hub still thinks an ad is showing";
        return "";
    }
};

// An unset or empty variable gives the fallback; text that does not start with a number reads as
// 0.
uint64_t envNumber(const char* name, uint64_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

TEST_F(Chaos, LaunchesKeepTheirInvariants) {
    // 0 means that no single seed was asked for. Any other value runs that seed alone and
    // overrides the other two variables.
    const uint64_t only = envNumber("SIGHTLINE_CHAOS_SEED", 0);
    const uint64_t seeds = only ? 1 : envNumber("SIGHTLINE_CHAOS_SEEDS", 200);
    const uint64_t first = only ? only : envNumber("SIGHTLINE_CHAOS_FIRST", 1);
    int failed = 0;
    // Five failing seeds end the run early; each failure is non-fatal, so the seeds after it are
    // still played.
    for (uint64_t seed = first; seed < first + seeds && failed < 5; ++seed) {
        const std::string broken = launch(seed);
        if (!broken.empty()) {
            ++failed;
            ADD_FAILURE() << "seed " << seed << ": " << broken << " (replay: SIGHTLINE_CHAOS_SEED=" << seed << ")";
        }
    }
}

}  // namespace
}  // namespace sl::test
