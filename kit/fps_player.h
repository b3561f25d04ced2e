// The player: health, the zoom state, and the rig parts the weapon reaches through it (walker, sights,
// weapon list). Sits on the object tagged "Player" beside the input mapping.
//
// Zoom, every frame: while the zoom input is held and zooming is allowed (the weapon in hand may zoom, no
// block, not reloading, not moving prone, weapon not hidden) the view is zoomed. With zoomFollowsSlider
// (the HUD's zoom slider feeds the input) it is zoomed exactly while that holds, so a slider moved up and
// straight back never leaves the view zoomed. Without it (a zoom button) the input toggles: a press
// flips the zoom, and a release more than zoomDelay (times the time scale) after the press ends it, so a
// short tap leaves the zoom on.
//
// Health: hitPoints below 1 is dead (isAlive is the one test for it). ApplyDamage takes hits: it raises
// OnHit with the remaining health divided by 100, and OnDie (bound in the scene) once hitPoints fall
// below 1. The damage indicator and the hit feedback are added where damage is resolved.
// Depends on: engine/core (component, event, bound event).
//
// Document fields: "zoomDelay" (0.4), "zoomFollowsSlider" (true), "hitPoints" (100), "maximumHitPoints"
// (100), "showHpUnderZero" (false), "invulnerable" (false), "startingVector", "showAmmo" (true),
// "weaponCameraObj", "walker", "sights", "weaponList", "OnDie". Methods by name: "UpdateHitTime".
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/bound_event.h"
#include "engine/core/component.h"
#include "engine/core/event.h"

class PlayerSights;
class PlayerWalker;
class WeaponList;

class FPSPlayer : public sl::Component {
    SL_COMPONENT(FPSPlayer, sl::Component)
public:
    // Raised on every damaging hit with hitPoints / 100.
    static inline sl::Event<float> OnHit;

    // Zoom state, in the order the rig keeps it.
    bool zoomBtnState = true;
    double zoomStopTime = 0;
    bool zoomed = false;
    double zoomStart = -16;
    bool zoomStartState = false;
    double zoomEnd = 0;
    bool zoomEndState = true;
    float zoomDelay = 0.4f;
    bool blockState = false;
    bool zoomFollowsSlider = true;

    // Health.
    sl::BoundEvent OnDie;
    double hitTime = -16;
    bool hitMarkerState = false;
    float hitPoints = 100.f;
    float maximumHitPoints = 100.f;
    bool showHpUnderZero = false;
    bool invulnerable = false;
    double timeLastDamaged = -16;
    glm::vec3 startingVector{0.f};

    sl::ObjectRef weaponCameraObj;
    bool showAmmo = true;
    bool restarting = false;  // the level is being restarted: the input drops the fire button

    sl::Ref<PlayerWalker> walker;
    sl::Ref<PlayerSights> sights;
    sl::Ref<WeaponList> weaponList;

    bool isAlive() const { return hitPoints >= 1.f; }

    void ApplyDamage(float damage, sl::Transform* attacker = nullptr, bool isMeleeAttack = false);
    // A shot of the player's landed: the hit marker shows for a moment.
    void UpdateHitTime();

protected:
    void onCreated() override;
    void onEnabled() override;
    void onUpdate() override;

private:
    void updateZoom();
    sl::Ref<sl::Component> input_;
};
