// The HUD's answer to the player's shots: the small crosshair at the centre while the view is not zoomed
// (the scope has its own reticle), and a short "HEADSHOT" banner when a shot kills through the head.
// The hit marker itself is the player's (FPSPlayer shows it and plays its sound on every landed hit).
// The banner runs on real time so that it also ends in the slow motion of a kill.
// Depends on: engine/core, characters/player_kills.h, kit/fps_player.h.
//
// Document fields: "player" (the FPSPlayer), "crosshair", "headshotBanner", "bannerTime" (1.2 s of real time).
#pragma once

#include "engine/core/component.h"

class FPSPlayer;

class HitFeedback : public sl::Component {
    SL_COMPONENT(HitFeedback, sl::Component)
public:
    sl::Ref<FPSPlayer> player;
    sl::ObjectRef crosshair;
    sl::ObjectRef headshotBanner;
    float bannerTime = 1.2f;

    bool bannerShown() const { return bannerUntil_ > 0; }

protected:
    void onEnabled() override;
    void onDisabled() override;
    void onUpdate() override;

private:
    void playerKill(bool headShot);
    double bannerUntil_ = 0;
};
