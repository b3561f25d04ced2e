/*
 * Exercises the player's zoom, health and reactions to a hit inside the kit fixture's world. Zoom
 * follows from input read during frames, so those tests set the input and then step. Damage takes
 * effect within the ApplyDamage call, while fades, sounds and markers are checked after further
 * frames. The fixtures build on each other: one records hit and death events, and the next adds a
 * damage indicator manager to it.
 */
#include "kit/fps_player.h"

#include <cmath>

#include "engine/audio/audio_clips.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/render_model/damage_indicators.h"
#include "engine/render_model/render_frame.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "kit/player_walker.h"
#include "kit_fixture.h"

namespace kittest {
namespace {

class Zoom : public KitTest {
protected:
    Zoom() { frames(2); }  // the list puts the first weapon in hand
    // Holds the zoom input for `held` seconds, then lets go, and reports whether the view stayed zoomed.
    bool zoomedAfterHolding(double held) {
        // Starts from whatever zoom state the last call left, which the toggle test relies on. The
        // half second after release gives the view time to drop out of the zoom.
        input->zoom = true;
        seconds(held);
        input->zoom = false;
        seconds(0.5);
        return player->zoomed;
    }
};

TEST_F(Zoom, FollowingTheSliderTheViewIsZoomedExactlyWhileHeld) {
    ASSERT_TRUE(player->zoomFollowsSlider);
    // Short and long holds must end alike here, unlike with a zoom button, where the length of the
    // hold decides.
    for (double held : {0.05, 0.2, 0.39, 1.0}) {
        input->zoom = true;
        frames(1);
        EXPECT_TRUE(player->zoomed) << held;
        EXPECT_FALSE(zoomedAfterHolding(held)) << held;
    }
}

TEST_F(Zoom, AZoomButtonTogglesOnAShortTapAndEndsAfterALongHold) {
    player->zoomFollowsSlider = false;
    // The three calls share one state and must keep this order: the first leaves the zoom on, the
    // second takes it off, and the third starts from off.
    EXPECT_TRUE(zoomedAfterHolding(0.2));   // a tap inside zoomDelay leaves the zoom on
    EXPECT_FALSE(zoomedAfterHolding(0.2));  // the next tap flips it off
    EXPECT_FALSE(zoomedAfterHolding(1.0));  // a long hold zooms only while held
}

TEST_F(Zoom, NoZoomWhileReloadingWithAHiddenWeaponOrAWeaponThatCannotZoom) {
    // Each setter switches one obstacle on or off. They are lambdas without captures, so that they
    // fit a plain function pointer, and therefore receive the fixture as an argument.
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
        // Only the obstacle is lifted and the input is not pressed again, so the zoom must come
        // back by itself.
        k.set(*this, false);
        frames(1);
        EXPECT_TRUE(player->zoomed) << k.what << ": back once it is over, the input still held";
        // Releasing the input for a frame lets the next case begin unzoomed.
        input->zoom = false;
        frames(1);
    }
}

TEST_F(Zoom, MovingProneEndsTheZoom) {
    input->zoom = true;
    frames(1);
    ASSERT_TRUE(player->zoomed);
    // The zoom input stays held, so going prone and moving forward is what ends the zoom.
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
    // The time is written at the change from zoomed to unzoomed only. If each unzoomed frame
    // renewed it, the ten frames below would move it on.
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
    // OnHit is static and outlives the fixture, so the subscription must be removed or a later hit
    // would call into a destroyed object. OnDie belongs to this fixture's player.
    ~Health() override { FPSPlayer::OnHit.unsubscribe(token); }
    std::vector<float> hits;
    int deaths = 0;
    uint64_t token = 0;
};

TEST_F(Health, HitsReportTheHealthLeftAndTheFirstLethalOneKills) {
    player->hitPoints = 20.f;
    player->ApplyDamage(500.f);
    ASSERT_EQ(hits.size(), 1u);
    // The event reports the health left as a fraction of 100 without clamping: 20 - 500 = -480,
    // sent as -4.8. The stored hit points nevertheless read 0 at the end.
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
    // Exactly zero left already counts as death, and the event still goes out, carrying 0.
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
    // The hit points are set directly, without a hit, so isAlive must judge them as they stand.
    // The limit is 1, not 0: 0.999 is already dead.
    for (const Case& k : cases) {
        player->hitPoints = k.hp;
        EXPECT_EQ(player->isAlive(), k.alive) << k.hp;
    }
}

// ---- the damage indicator, blocking, feedback, death and the hit marker -------------------------------------

class PlayerHit : public Health {
protected:
    PlayerHit() {
        sl::GameObject& manager = world.createObject("DamageIndicators");
        // The manager is inactive while its styles are filled in, so it comes up with both of
        // them. The first keeps its default values and the second is named Arrow.
        manager.setActive(false);
        auto* indicators = manager.addComponent<sl::DamageIndicators>();
        indicators->styles = {sl::DamageIndicatorStyle{}, sl::DamageIndicatorStyle{}};
        indicators->styles[1].name = "Arrow";
        manager.setActive(true);
        frames(2);
    }
    sl::DamageIndicatorRegistry& registry() { return world.system<sl::DamageIndicatorRegistry>(); }
    // The directions (radians, 0 straight ahead) the indicators point, seen from the origin looking +Z.
    std::vector<float> directions() {
        // The registry is read the way a renderer would, by letting it add its marks to a frame
        // and collecting their angles.
        sl::RenderFrame frame;
        registry().addToFrame(frame, sl::CameraView{});
        std::vector<float> out;
        for (const sl::DamageMark& m : frame.damageMarks) out.push_back(m.angleRadians);
        return out;
    }
};

TEST_F(PlayerHit, EveryHitShowsTheClassicIndicatorTowardTheStartingPointWhoeverFired) {
    player->startingVector = {10, 0, 0};  // to the right
    sl::GameObject& shooter = world.createObject("Shooter");
    shooter.transform().setPosition({-30, 0, 5});  // actually on the left
    player->ApplyDamage(10.f, &shooter.transform());
    ASSERT_EQ(registry().activeCount(), 1);
    ASSERT_EQ(directions().size(), 1u);
    // A quarter turn to the right matches startingVector. Following the shooter at x = -30 would
    // give a negative angle.
    EXPECT_NEAR(directions()[0], 3.14159265f / 2, 1e-4f);

    // Also on an invulnerable player (no health event) and on a dead one.
    player->invulnerable = true;
    player->ApplyDamage(10.f);
    EXPECT_EQ(registry().activeCount(), 2);
    EXPECT_EQ(hits.size(), 1u);
    player->invulnerable = false;
    player->ApplyDamage(500.f);
    player->ApplyDamage(10.f);
    // The four calls give one indicator each, but only the first and the lethal one raise a health
    // event, hence two hits.
    EXPECT_EQ(registry().activeCount(), 4);  // the style shows at most four at once
    EXPECT_EQ(hits.size(), 2u);
}

TEST_F(PlayerHit, WithoutAnIndicatorManagerAHitStillCounts) {
    world.destroy(*world.find("DamageIndicators"));
    // A frame passes so that the manager is gone before the hit.
    frames(1);
    player->ApplyDamage(30.f);
    EXPECT_EQ(hits, std::vector<float>{0.7f});
}

TEST_F(PlayerHit, AWeaponHeldUpToBlockTakesItsShareOffAHitFromTheFront) {
    frames(1);  // the first weapon in hand
    RigWeapon& held = *guns[0];
    held.zoomIsBlock = true;
    held.blockDefense = 0.75f;
    held.blockCoverage = 0.5f;
    sl::GameObject& ahead = world.createObject("Ahead");
    ahead.transform().setPosition({0, 0, 10});
    sl::GameObject& behind = world.createObject("Behind");
    behind.transform().setPosition({0, 0, -10});
    // A blocked hit loses the blockDefense share: 40 * (1 - 0.75) = 10. Blocking needs the weapon
    // held up, a known attacker within the covered front and, with onlyBlockMelee, a blow rather
    // than a shot. Otherwise the full 40 is taken.
    struct Case {
        const char* what;
        bool zoomed;
        sl::GameObject* attacker;
        bool onlyMelee, melee;
        float taken;
    } cases[] = {
        {"from the front", true, &ahead, false, false, 10.f},
        {"not held up", false, &ahead, false, false, 40.f},
        {"from behind", true, &behind, false, false, 40.f},
        {"no attacker", true, nullptr, false, false, 40.f},
        {"a shot at a weapon that only blocks blows", true, &ahead, true, false, 40.f},
        {"a blow at a weapon that only blocks blows", true, &ahead, true, true, 10.f},
    };
    for (const Case& k : cases) {
        player->hitPoints = 100.f;
        // Set directly, with no frame before the hit: the zoom input is not held, so a step would
        // end the zoom and with it the block.
        player->zoomed = k.zoomed;
        held.onlyBlockMelee = k.onlyMelee;
        player->ApplyDamage(40.f, k.attacker ? &k.attacker->transform() : nullptr, k.melee);
        EXPECT_FLOAT_EQ(100.f - player->hitPoints, k.taken) << k.what;
    }
}

TEST_F(PlayerHit, TheFeedbackShowsTheHealthLeftAPainFadeAndAKick) {
    sl::GameObject& hud = world.createObject("HUD");
    sl::GameObject& text = world.createObject("Health", &hud);
    auto* healthText = text.addComponent<sl::Text>();
    sl::GameObject& fade = world.createObject("Pain", &hud);
    auto* painImage = fade.addComponent<sl::Image>();
    // The overlay starts switched off, so finding it active shows that the hit turned it on.
    fade.setActive(false);
    sl::GameObject& pivot = world.createObject("KickPivot");
    player->healthText = healthText;
    player->painFadeImage = painImage;
    player->painKickPivot = &pivot;

    player->ApplyDamage(30.f);
    EXPECT_EQ(healthText->text, "70");
    EXPECT_EQ(healthText->color, player->healthColor);
    EXPECT_TRUE(fade.activeSelf());
    EXPECT_FLOAT_EQ(painImage->color.a, player->painFadeColor.a);
    EXPECT_GT(glm::length(player->painKick()), 0.f);
    // The health goes from 70 to 20, which crosses the limit where the text takes its low-health
    // colour.
    player->ApplyDamage(50.f);
    EXPECT_EQ(healthText->text, "20");
    EXPECT_EQ(healthText->color, player->healthLowColor);

    seconds(1.0);  // the fade (0.6 s) and the kick die away on real time
    EXPECT_FALSE(fade.activeSelf());
    EXPECT_EQ(player->painFadeAlpha(), 0.f);
    EXPECT_EQ(player->painKick(), glm::vec3(0.f));
    EXPECT_EQ(pivot.transform().localEulerAngles(), glm::vec3(0.f));
}

TEST_F(PlayerHit, TheDeathStopsTheWalkerAndPlaysTheDeathSoundOnce) {
    auto* source = player->gameObject().addComponent<sl::AudioSource>();
    source->playOnAwake = false;
    player->painSource = source;
    player->dieSound = sl::AudioClips::get("explosion");
    player->painSounds = {sl::AudioClips::get("body_hit")};
    // The player walks first, and the input stays pressed to the end, so the halt can only come
    // from the death.
    input->y = 1.f;
    frames(1);
    ASSERT_TRUE(walker->moving);
    player->ApplyDamage(40.f);
    // The first hit left 60, so this one kills and the next falls on a dead player, adding neither
    // a sound nor a death.
    player->ApplyDamage(80.f);
    player->ApplyDamage(80.f);
    frames(2);
    EXPECT_TRUE(player->dead);
    EXPECT_TRUE(walker->stopped);
    EXPECT_FALSE(walker->moving);
    sl::AudioSystem& audio = world.system<sl::AudioSystem>();
    EXPECT_EQ(audio.playCount("explosion"), 1);
    EXPECT_EQ(audio.playCount("body_hit"), 1);  // the pain of the first hit; the lethal one is the death
    EXPECT_EQ(deaths, 1);
}

TEST_F(PlayerHit, ALandedShotShowsTheHitMarkerForAMomentAndItsSoundOnce) {
    sl::GameObject& marker = world.createObject("HitMarker");
    marker.setActive(false);
    auto* source = player->gameObject().addComponent<sl::AudioSource>();
    source->playOnAwake = false;
    player->painSource = source;
    player->hitMarker = &marker;
    player->hitMarkerSnd = sl::AudioClips::get("button_click");
    frames(2);
    EXPECT_FALSE(marker.activeSelf());
    player->UpdateHitTime();
    frames(1);
    EXPECT_TRUE(marker.activeSelf());
    EXPECT_TRUE(player->hitMarkerState);
    // The marker must outlast 0.2 s and be gone by 0.4 s. It is shown over many frames, yet its
    // sound is counted once.
    seconds(0.2);
    EXPECT_TRUE(marker.activeSelf());
    seconds(0.2);
    EXPECT_FALSE(marker.activeSelf());
    EXPECT_EQ(world.system<sl::AudioSystem>().playCount("button_click"), 1);
}

TEST_F(PlayerHit, TheKitsSlowMotionRunsForItsTimeAndAskingAgainEndsIt) {
    // The routine runs up to its first wait as soon as it is started, so the flag is set before
    // any frame. Half a second then lies between the checks at 0.3 and 0.6 s.
    player->startRoutine("ActivateBulletTime", player->ActivateBulletTime(0.5f));
    EXPECT_TRUE(player->bulletTimeActive);
    seconds(0.3);
    EXPECT_TRUE(player->bulletTimeActive);
    seconds(0.3);
    EXPECT_FALSE(player->bulletTimeActive);
    player->startRoutine(player->ActivateBulletTime(5.f));
    // Asking while slow motion is active switches it off at once; it neither extends nor restarts
    // the five seconds.
    player->startRoutine(player->ActivateBulletTime(5.f));
    EXPECT_FALSE(player->bulletTimeActive);
}

}  // namespace
}  // namespace kittest
