/*
 * Keeps the player's health and zoom state and plays the feedback for hits taken and hits landed.
 * Each frame settles the zoom first, then the hit marker, then winds down the pain fade and camera
 * kick. Damage arrives between those updates through ApplyDamage, which lets blockedDamage reduce
 * it using the zoom flag the last update left, then starts the feedback that later frames fade
 * out. Zoom and marker timing read the world clock's time, while the fade and the kick run on
 * unscaled frame time.
 */
#include "kit/fps_player.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <string>

#include "engine/audio/audio_clips.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/render_model/damage_indicators.h"
#include "engine/render_model/particle_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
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
    t.field("healthText", &FPSPlayer::healthText);
    t.field("healthColor", &FPSPlayer::healthColor);
    t.field("healthLowColor", &FPSPlayer::healthLowColor);
    t.field("healthLowLimit", &FPSPlayer::healthLowLimit);
    t.field("painFadeImage", &FPSPlayer::painFadeImage);
    t.field("painFadeColor", &FPSPlayer::painFadeColor);
    t.field("painFadeTime", &FPSPlayer::painFadeTime);
    t.field("painSounds", &FPSPlayer::painSounds);
    t.field("dieSound", &FPSPlayer::dieSound);
    t.field("painSource", &FPSPlayer::painSource);
    t.field("painKickPivot", &FPSPlayer::painKickPivot);
    t.field("painKickAmount", &FPSPlayer::painKickAmount);
    t.field("blockParticles", &FPSPlayer::blockParticles);
    t.field("hitMarker", &FPSPlayer::hitMarker);
    t.field("hitMarkerSnd", &FPSPlayer::hitMarkerSnd);
    t.field("hitMarkerTime", &FPSPlayer::hitMarkerTime);
    // These names are what messages are matched against: ApplyDamage sends "Die" as a string, so
    // the registered name and that string must change together.
    t.method("UpdateHitTime", &FPSPlayer::UpdateHitTime);
    t.method("Die", &FPSPlayer::Die);
}

namespace {
// The style of indicator every hit on the player shows (the scene's damage-indicator manager holds it).
constexpr const char* kHitIndicatorStyle = "Classic";
}  // namespace

// weaponList gets no such default. Left unset, there is no weapon in hand, so zooming and blocking
// stay off, while the hit marker still works.
void FPSPlayer::onCreated() {
    // Parts left unset in the document are the ones on the player's own object.
    if (!walker) walker = getComponent<PlayerWalker>();
    if (!sights) sights = getComponent<PlayerSights>();
}

void FPSPlayer::onEnabled() {
    input_ = findRigInput(gameObject());
    if (!painSource) painSource = getComponent<sl::AudioSource>();
}

void FPSPlayer::onUpdate() {
    updateZoom();
    updateHitMarker();
    updateFeedback();
}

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
        // zoomStartState stays set while the press lasts, so a toggle flips once per press and not
        // every frame. A hold interrupted by a reload counts as a new press afterwards.
        if (!zoomStartState) {
            zoomStart = now;
            zoomStartState = true;
            zoomEndState = false;
            zoomed = zoomFollowsSlider ? true : !zoomed;
        }
        if (zoomFollowsSlider) zoomed = true;
    } else {
        // Once blockState is set, only letting go of the input clears it, so holding on cannot
        // bring the zoom back.
        if (!held) blockState = false;
        if (!zoomEndState) {
            zoomEnd = now;
            zoomEndState = true;
            zoomStartState = false;
            // At time scale 1 with the default 0.4, a press from 10.0 to 10.2 leaves the toggled
            // zoom as it is and one from 10.0 to 10.5 ends it. At scale 0.5 the limit shrinks to
            // 0.2.
            if (!zoomFollowsSlider && now - zoomStart > zoomDelay * world().clock().activeTimeScale()) zoomed = false;
        }
        if (zoomFollowsSlider) zoomed = false;
    }
    // Also ends a zoom left on by a tap, which the branch above would keep because that tap's
    // release has been handled. Resetting both flags makes an input still held count as a new
    // press later.
    if (proneMoving) {
        zoomed = false;
        zoomEndState = true;
        zoomStartState = false;
    }
    // zoomBtnState makes this stamp the moment the zoom ends, not every unzoomed frame. It starts
    // out true, so a player who has not zoomed yet gets no stamp.
    if (!zoomed) {
        if (!zoomBtnState) {
            zoomStopTime = now;
            zoomBtnState = true;
        }
    } else {
        zoomBtnState = false;
    }
}

void FPSPlayer::ApplyDamage(float damage, sl::Transform* attacker, bool isMeleeAttack) {
    // Every hit shows where it came from, as the level sees it (startingVector), whoever fired it.
    sl::DamageIndicators::activate(world(), kHitIndicatorStyle, startingVector, 1.f);
    // Returning here keeps the death steps at the end from running again when a dead player is
    // hit.
    if (hitPoints < 1.f) {
        if (!showHpUnderZero) hitPoints = 0.f;
        return;
    }
    // The block comes before the invulnerability test, so an invulnerable player still shows its
    // sound and particles and has timeLastDamaged updated.
    damage = blockedDamage(damage, attacker, isMeleeAttack);
    timeLastDamaged = world().clock().time();
    if (invulnerable) return;
    hitPoints -= damage;
    // The value is not clamped: 10 points less a hit of 30 reports -0.2, so subscribers must
    // accept negatives.
    if (OnHit.hasSubscribers()) OnHit.raise(hitPoints / 100.f);
    showHitFeedback();
    // With 20 points left, a hit of 19.5 leaves 0.5 and already kills.
    if (hitPoints < 1.f) {
        gameObject().sendMessage("Die");
        OnDie.invoke();
    }
}

// Returns the damage that gets through. Each failed condition returns it whole, before any block
// sound or particles, so those play only for a real block.
float FPSPlayer::blockedDamage(float damage, const sl::Transform* attacker, bool isMeleeAttack) {
    const WeaponList* list = weaponList.get();
    const RigWeapon* weapon = list ? list->currentWeaponComponent() : nullptr;
    if (!attacker || !weapon || !weapon->zoomIsBlock || weapon->blockDefense <= 0.f || !zoomed) return damage;
    if (weapon->onlyBlockMelee && !isMeleeAttack) return damage;
    if (weapon->firedWithinInterval(world().clock().time())) return damage;
    const glm::vec3 toAttacker = attacker->position() - transform().position();
    // Normalizing a zero vector would give no usable direction, so an attacker at the player's own
    // position is not blocked.
    if (glm::length(toAttacker) < 1e-6f) return damage;
    // blockCoverage is compared with the cosine of the angle off the player's forward: 0.5 covers
    // 60 degrees to each side, 0 the whole front half.
    if (glm::dot(transform().forward(), glm::normalize(toAttacker)) <= weapon->blockCoverage) return damage;
    if (sl::AudioSource* source = painSource.get(); source && weapon->blockSound)
        source->playOneShot(weapon->blockSound, 1.f);
    if (sl::ParticleSystem* particles = blockParticles.get()) {
        if (const sl::GameObject* camera = world().findWithTag("MainCamera"))
            particles->transform().setPosition(camera->transform().position() + camera->transform().forward() * 0.5f);
        particles->Emit(10);
    }
    // A defense of 0.75 turns 40 damage into 10. The cap at 1 keeps a larger value from making the
    // damage negative and healing the player.
    return damage * (1.f - std::min(1.f, weapon->blockDefense));
}

void FPSPlayer::showHitFeedback() {
    if (sl::Text* text = healthText.get()) {
        const float shown = showHpUnderZero ? hitPoints : std::max(0.f, hitPoints);
        text->text = std::to_string(static_cast<int>(std::ceil(shown)));
        // The colour goes by the exact points, not the rounded-up number: 24.2 reads "25" but
        // already takes the low colour at a limit of 25.
        text->color = hitPoints < healthLowLimit ? healthLowColor : healthColor;
    }
    painAlpha_ = painFadeColor.a;
    if (sl::Image* fade = painFadeImage.get()) {
        fade->color = glm::vec4(glm::vec3(painFadeColor), painAlpha_);
        fade->gameObject().setActive(true);
    }
    sl::Random& random = world().random();
    // A killing hit plays no pain sound, leaving the moment to dieSound in Die.
    if (sl::AudioSource* source = painSource.get(); source && !painSounds.empty() && hitPoints >= 1.f) {
        const int pick = random.range(0, static_cast<int>(painSounds.size()));
        source->playOneShot(painSounds[static_cast<size_t>(pick)], 1.f);
    }
    if (painKickPivot) {
        // Replaces any kick still settling, so rapid hits do not add up. With the amount at 2,
        // pitch lands between -1 and -2 degrees and yaw between -2 and 2.
        kick_ = glm::vec3(-random.range(0.5f, 1.f) * painKickAmount, random.range(-1.f, 1.f) * painKickAmount, 0.f);
        painKickPivot->transform().setLocalEulerAngles(kick_);
    }
}

void FPSPlayer::updateFeedback() {
    const float dt = static_cast<float>(world().clock().unscaledDeltaTime());
    if (painAlpha_ > 0.f) {
        // The default alpha 0.45 over 0.6 s falls by 0.75 per second. A fade time of zero clears
        // it at once and avoids dividing by zero.
        painAlpha_ = painFadeTime > 0.f ? std::max(0.f, painAlpha_ - dt * painFadeColor.a / painFadeTime) : 0.f;
        if (sl::Image* fade = painFadeImage.get()) {
            fade->color = glm::vec4(glm::vec3(painFadeColor), painAlpha_);
            if (painAlpha_ <= 0.f) fade->gameObject().setActive(false);
        }
    }
    if (glm::length(kick_) > 0.f) {
        // The kick settles back in about a quarter of a second of real time.
        const float keep = std::exp(-12.f * dt);
        // The decay alone would never reach zero. Snapping below 0.01 degrees puts the pivot
        // exactly straight and ends this work until the next hit.
        kick_ = glm::length(kick_ * keep) < 0.01f ? glm::vec3(0.f) : kick_ * keep;
        if (painKickPivot) painKickPivot->transform().setLocalEulerAngles(kick_);
    }
}

// Clearing hitMarkerState lets the sound play again for a new hit even while the marker from the
// last one is still up.
void FPSPlayer::UpdateHitTime() {
    hitTime = world().clock().time();
    hitMarkerState = false;
}

void FPSPlayer::updateHitMarker() {
    const WeaponList* list = weaponList.get();
    const RigWeapon* weapon = list ? list->currentWeaponComponent() : nullptr;
    const bool melee = weapon && weapon->isMelee();
    const bool showing = !melee && world().clock().time() - hitTime < hitMarkerTime;
    if (showing && !hitMarkerState) {
        hitMarkerState = true;
        if (sl::AudioSource* source = painSource.get(); source && hitMarkerSnd) source->playOneShot(hitMarkerSnd, 1.f);
    }
    if (sl::GameObject* marker = hitMarker.get(); marker && marker->activeSelf() != showing) marker->setActive(showing);
}

// Guarded by its own flag because the message can come from elsewhere than ApplyDamage. It changes
// no hit points and does not invoke OnDie.
void FPSPlayer::Die() {
    if (dead) return;
    dead = true;
    if (sl::AudioSource* source = painSource.get(); source && dieSound) source->playOneShot(dieSound, 1.f);
}

// Only raises and lowers the flag; the time scale is not touched here.
sl::Routine FPSPlayer::ActivateBulletTime(float duration) {
    if (bulletTimeActive) {
        // Asked again while it runs: it ends now.
        bulletTimeActive = false;
        co_return;
    }
    bulletTimeActive = true;
    double waited = 0;
    // Waits in whole steps of 0.1, so a duration of 0.25 takes three of them.
    while (waited < duration) {
        co_await sl::waitRealSeconds(0.1);
        waited += 0.1;
    }
    bulletTimeActive = false;
}
