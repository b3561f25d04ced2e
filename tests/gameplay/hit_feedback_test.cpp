// The HUD's crosshair and head-kill banner on a small world: the player, two HUD objects and the kill event.
#include "gameplay/hit_feedback.h"

#include <gtest/gtest.h>
#include <memory>

#include "characters/player_kills.h"
#include "engine/core/world.h"
#include "kit/fps_player.h"

namespace {

// The HUD root stays inactive until the three pointers are set, so the component first becomes
// active with its references in place.
class HitFeedbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<sl::World>();
        sl::GameObject& root = world->createObject("HUD");
        root.setActive(false);
        player = world->createObject("Player").addComponent<FPSPlayer>();
        crosshair = &world->createObject("Crosshair", &root);
        banner = &world->createObject("Headshot", &root);
        feedback = root.addComponent<HitFeedback>();
        feedback->player = player;
        feedback->crosshair = crosshair;
        feedback->headshotBanner = banner;
        root.setActive(true);
        // One step lets the newly active HUD settle, so the tests start from its resting state.
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world->step(1.0 / 60);
    }
    std::unique_ptr<sl::World> world;
    FPSPlayer* player = nullptr;
    HitFeedback* feedback = nullptr;
    sl::GameObject *crosshair = nullptr, *banner = nullptr;
};

TEST_F(HitFeedbackTest, TheCrosshairShowsOnlyUnzoomedWhileThePlayerLives) {
    EXPECT_TRUE(crosshair->activeSelf());
    EXPECT_FALSE(banner->activeSelf());  // hidden from the start
    player->zoomFollowsSlider = false;   // nothing feeds the zoom here: the flag is set by hand
    // A crosshair needs both conditions: no zoom and a living player. The 0.5 row pins down that a
    // fraction of a hit point already counts as dead.
    struct Case {
        bool zoomed;
        float hitPoints;
        bool shown;
    } cases[] = {{true, 100.f, false}, {false, 100.f, true}, {false, 0.5f, false}, {true, 0.f, false}};
    for (const Case& k : cases) {
        player->zoomed = k.zoomed;
        player->hitPoints = k.hitPoints;
        frames(1);
        EXPECT_EQ(crosshair->activeSelf(), k.shown) << k.zoomed << " " << k.hitPoints;
    }
}

TEST_F(HitFeedbackTest, AHeadKillShowsTheBannerForItsTimeOfRealTimeAlsoInSlowMotion) {
    PlayerKills::OnPlayerKill.raise(false);
    EXPECT_FALSE(banner->activeSelf());  // a body kill
    world->clock().setTimeScale(0.08);  // the kill camera's slow motion
    PlayerKills::OnPlayerKill.raise(true);
    EXPECT_TRUE(banner->activeSelf());
    // These steps add up to 1.0 s of real time but only 0.08 s of scaled time. After 73 steps the
    // scaled clock has moved about 0.1 s, so a banner timed by it would still be showing at the
    // last check.
    frames(60);  // 1.0 s
    EXPECT_TRUE(banner->activeSelf());
    frames(13);  // 1.22 s
    EXPECT_FALSE(banner->activeSelf());
    EXPECT_FALSE(feedback->bannerShown());
}

TEST_F(HitFeedbackTest, ADisabledHudHearsNoKills) {
    // Deactivating the root must stop the component from listening. The banner's own flag is read,
    // so a hidden parent cannot mask a handler that still ran.
    feedback->gameObject().setActive(false);
    PlayerKills::OnPlayerKill.raise(true);
    EXPECT_FALSE(banner->activeSelf());
}

}  // namespace
