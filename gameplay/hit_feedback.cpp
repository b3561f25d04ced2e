/*
 * Listens for player kills while enabled and settles the crosshair and the banner every frame.
 */
#include "gameplay/hit_feedback.h"

#include "characters/player_kills.h"
#include "engine/core/world.h"
#include "kit/fps_player.h"

SL_DEFINE_COMPONENT(HitFeedback, sl::Component) {
    t.field("player", &HitFeedback::player)
        .field("crosshair", &HitFeedback::crosshair)
        .field("headshotBanner", &HitFeedback::headshotBanner)
        .field("bannerTime", &HitFeedback::bannerTime);
}

namespace {
void show(sl::GameObject* object, bool visible) {
    // Called each frame for the crosshair, so setActive runs only on a real change.
    if (object && object->activeSelf() != visible) object->setActive(visible);
}
}  // namespace

void HitFeedback::onEnabled() {
    PlayerKills::OnPlayerKill.subscribe(this, &HitFeedback::playerKill);
    show(headshotBanner.get(), false);
    bannerUntil_ = 0;
}

void HitFeedback::onDisabled() { PlayerKills::OnPlayerKill.unsubscribe(this, &HitFeedback::playerKill); }

void HitFeedback::playerKill(bool headShot) {
    if (!headShot) return;
    // With the default 1.2 s, a headshot at 10.0 hides the banner from 11.2; another at 11.0 moves
    // that to 12.2.
    bannerUntil_ = world().clock().realtime() + bannerTime;
    show(headshotBanner.get(), true);
}

void HitFeedback::onUpdate() {
    const FPSPlayer* fps = player.get();
    // An unset or dead player also hides the crosshair.
    show(crosshair.get(), fps && !fps->zoomed && fps->isAlive());
    if (bannerUntil_ > 0 && world().clock().realtime() >= bannerUntil_) {
        bannerUntil_ = 0;
        show(headshotBanner.get(), false);
    }
}
