#include "kit/fps_player.h"

#include "engine/core/world.h"
#include "kit/player_sights.h"
#include "kit/player_walker.h"
#include "kit/rig_input.h"
#include "kit/rig_weapon.h"
#include "kit/weapon_list.h"

SL_DEFINE_COMPONENT(FPSPlayer, sl::Component) {
    t.field("zoomDelay", &FPSPlayer::zoomDelay);
    t.field("zoomFollowsSlider", &FPSPlayer::zoomFollowsSlider);
    t.field("hitPoints", &FPSPlayer::hitPoints);
    t.field("maximumHitPoints", &FPSPlayer::maximumHitPoints);
    t.field("showHpUnderZero", &FPSPlayer::showHpUnderZero);
    t.field("invulnerable", &FPSPlayer::invulnerable);
    t.field("startingVector", &FPSPlayer::startingVector);
    t.field("showAmmo", &FPSPlayer::showAmmo);
    t.field("weaponCameraObj", &FPSPlayer::weaponCameraObj);
    t.field("walker", &FPSPlayer::walker);
    t.field("sights", &FPSPlayer::sights);
    t.field("weaponList", &FPSPlayer::weaponList);
    t.field("OnDie", &FPSPlayer::OnDie);
    t.method("UpdateHitTime", &FPSPlayer::UpdateHitTime);
}

void FPSPlayer::onCreated() {
    // Parts left unset in the document are the ones on the player's own object.
    if (!walker) walker = getComponent<PlayerWalker>();
    if (!sights) sights = getComponent<PlayerSights>();
}

void FPSPlayer::onEnabled() { input_ = findRigInput(gameObject()); }

void FPSPlayer::onUpdate() { updateZoom(); }

void FPSPlayer::updateZoom() {
    const RigInput* input = rigInputOf(input_);
    const PlayerWalker* walk = walker.get();
    const PlayerSights* sight = sights.get();
    const WeaponList* list = weaponList.get();
    const RigWeapon* weapon = list ? list->currentWeaponComponent() : nullptr;
    const double now = world().clock().time();

    const bool held = input && input->zoomHeld();
    const bool proneMoving = walk && walk->proneMoving;
    const bool allowed = weapon && weapon->canZoom && !blockState && !(sight && sight->reloading) && !proneMoving &&
                         !(walk && walk->hideWeapon);

    if (held && allowed) {
        if (!zoomStartState) {
            zoomStart = now;
            zoomStartState = true;
            zoomEndState = false;
            zoomed = zoomFollowsSlider ? true : !zoomed;
        }
        if (zoomFollowsSlider) zoomed = true;
    } else {
        if (!held) blockState = false;
        if (!zoomEndState) {
            zoomEnd = now;
            zoomEndState = true;
            zoomStartState = false;
            if (!zoomFollowsSlider && now - zoomStart > zoomDelay * world().clock().activeTimeScale()) zoomed = false;
        }
        if (zoomFollowsSlider) zoomed = false;
    }
    if (proneMoving) {
        zoomed = false;
        zoomEndState = true;
        zoomStartState = false;
    }
    if (!zoomed) {
        if (!zoomBtnState) {
            zoomStopTime = now;
            zoomBtnState = true;
        }
    } else {
        zoomBtnState = false;
    }
}

void FPSPlayer::ApplyDamage(float damage, sl::Transform* /*attacker*/, bool /*isMeleeAttack*/) {
    if (hitPoints < 1.f) {
        if (!showHpUnderZero) hitPoints = 0.f;
        return;
    }
    timeLastDamaged = world().clock().time();
    if (invulnerable) return;
    hitPoints -= damage;
    if (OnHit.hasSubscribers()) OnHit.raise(hitPoints / 100.f);
    if (hitPoints < 1.f) {
        gameObject().sendMessage("Die");
        OnDie.invoke();
    }
}

void FPSPlayer::UpdateHitTime() {
    hitTime = world().clock().time();
    hitMarkerState = false;
}
