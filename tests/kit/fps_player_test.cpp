#include "kit/fps_player.h"

#include "kit_fixture.h"

namespace kittest {
namespace {

class Zoom : public KitTest {
protected:
    Zoom() { frames(2); }  // the list puts the first weapon in hand
    // Holds the zoom input for `held` seconds, then lets go, and reports whether the view stayed zoomed.
    bool zoomedAfterHolding(double held) {
        input->zoom = true;
        seconds(held);
        input->zoom = false;
        seconds(0.5);
        return player->zoomed;
    }
};

TEST_F(Zoom, FollowingTheSliderTheViewIsZoomedExactlyWhileHeld) {
    ASSERT_TRUE(player->zoomFollowsSlider);
    for (double held : {0.05, 0.2, 0.39, 1.0}) {
        input->zoom = true;
        frames(1);
        EXPECT_TRUE(player->zoomed) << held;
        EXPECT_FALSE(zoomedAfterHolding(held)) << held;
    }
}

TEST_F(Zoom, AZoomButtonTogglesOnAShortTapAndEndsAfterALongHold) {
    player->zoomFollowsSlider = false;
    EXPECT_TRUE(zoomedAfterHolding(0.2));   // a tap inside zoomDelay leaves the zoom on
    EXPECT_FALSE(zoomedAfterHolding(0.2));  // the next tap flips it off
    EXPECT_FALSE(zoomedAfterHolding(1.0));  // a long hold zooms only while held
}

TEST_F(Zoom, NoZoomWhileReloadingWithAHiddenWeaponOrAWeaponThatCannotZoom) {
    struct Case {
        const char* what;
        void (*set)(Zoom&, bool);
    } cases[] = {
        {"reloading", [](Zoom& z, bool on) { z.sights->reloading = on; }},
        {"hidden", [](Zoom& z, bool on) { z.walker->hideWeapon = on; }},
        {"cannot zoom", [](Zoom& z, bool on) { z.guns[0]->canZoom = !on; }},
        {"blocking", [](Zoom& z, bool on) { z.player->blockState = on; }},
    };
    for (const Case& k : cases) {
        k.set(*this, true);
        input->zoom = true;
        frames(2);
        EXPECT_FALSE(player->zoomed) << k.what;
        k.set(*this, false);
        frames(1);
        EXPECT_TRUE(player->zoomed) << k.what << ": back once it is over, the input still held";
        input->zoom = false;
        frames(1);
    }
}

TEST_F(Zoom, MovingProneEndsTheZoom) {
    input->zoom = true;
    frames(1);
    ASSERT_TRUE(player->zoomed);
    input->prone = true;
    input->y = 1.f;
    frames(1);
    EXPECT_FALSE(player->zoomed);
}

TEST_F(Zoom, TheUnzoomedMomentIsRecordedOnce) {
    input->zoom = true;
    frames(1);
    EXPECT_FALSE(player->zoomBtnState);
    input->zoom = false;
    frames(1);
    const double stoppedAt = player->zoomStopTime;
    EXPECT_TRUE(player->zoomBtnState);
    frames(10);
    EXPECT_EQ(player->zoomStopTime, stoppedAt);
}

class Health : public KitTest {
protected:
    Health() {
        token = FPSPlayer::OnHit.subscribe([this](float v) { hits.push_back(v); });
        player->OnDie.addListener([this](const sl::MethodArg&) { ++deaths; });
    }
    ~Health() override { FPSPlayer::OnHit.unsubscribe(token); }
    std::vector<float> hits;
    int deaths = 0;
    uint64_t token = 0;
};

TEST_F(Health, HitsReportTheHealthLeftAndTheFirstLethalOneKills) {
    player->hitPoints = 20.f;
    player->ApplyDamage(500.f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_FLOAT_EQ(hits[0], -4.8f);
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(player->isAlive());
    player->ApplyDamage(10.f);  // a dead player takes no more hits
    EXPECT_EQ(hits.size(), 1u);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(player->hitPoints, 0.f);
}

TEST_F(Health, DamageEqualToTheHealthLeftKills) {
    player->hitPoints = 35.f;
    player->ApplyDamage(35.f);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(hits, std::vector<float>{0.f});
}

TEST_F(Health, AnInvulnerablePlayerTakesNothingAndRaisesNothing) {
    player->invulnerable = true;
    player->ApplyDamage(50.f);
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(player->hitPoints, 100.f);
    EXPECT_GE(player->timeLastDamaged, 0.0);
}

TEST_F(Health, AliveMeansAtLeastOneHitPoint) {
    struct Case {
        float hp;
        bool alive;
    } cases[] = {{100.f, true}, {1.f, true}, {0.999f, false}, {0.f, false}, {-3.f, false}};
    for (const Case& k : cases) {
        player->hitPoints = k.hp;
        EXPECT_EQ(player->isAlive(), k.alive) << k.hp;
    }
}

}  // namespace
}  // namespace kittest
