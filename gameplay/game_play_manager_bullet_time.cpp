// Bullet time: the gameplay manager's answer to the weapon's request for the shot that makes the level's
// last required kill, the freeze of the level, the launch of the visible bullet and the kill camera that
// turns around the target while time runs at 8 percent.
//
// The request is granted only for a shot that will end the level: the kill it makes is the last one
// required, it strikes a scripted character (layer 15, and then in the head when the target must die by
// a head shot), an armed NPC's body part (13) or a drone (24), and it kills: a corpse, a hit that leaves
// hit points over, or a drone whose stored damage will not destroy it get none. Every object the sequence
// needs (the bullet, its component, the kill camera) is checked before anything changes, so a declined
// request leaves the shot to the weapon untouched.
//
// Once granted nothing undoes the freeze: the kill ends the level through the ordinary death event, and
// the level-end routine shows its screen. The fixed step stays at 0.08 afterwards (the time scale times
// 0.08); the loading scene restores the default with the time scale.
#include <glm/geometric.hpp>

#include "characters/ai.h"
#include "characters/character_behaviour.h"
#include "characters/character_damage.h"
#include "characters/location_damage_modified.h"
#include "characters/mission_character_damage.h"
#include "characters/shake.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/motion/animation.h"
#include "engine/motion/tween.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render_model/camera.h"
#include "engine/render_model/particle_system.h"
#include "game/economy_manager.h"
#include "game/session_manager.h"
#include "game/sound_manager.h"
#include "gameplay/drone.h"
#include "gameplay/explosive_object.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/game_play_ui_manager.h"
#include "gameplay/level_script.h"
#include "kit/fps_player.h"
#include "kit/scene_layers.h"
#include "services/haptics.h"
#include "weapon/bullet.h"
#include "weapon/weapon_behavior.h"

using Sound = SoundManager;

namespace {

constexpr double kKillCameraDistance = 6.0;  // in front of the target, looking back at it
constexpr float kPivotTurnDegrees = 75.f;
constexpr float kPivotTurnSeconds = 4.f;     // real time: the turn goes on through the slow phase
constexpr double kWaitBeforeWatching = 0.5;  // scaled seconds before the distance is watched
constexpr float kCloseEnough = 1.f;          // the bullet is at its target

constexpr double kMuzzleFlashSeconds = 0.4;  // the disabled weapon no longer fades its own flash

// Whether the shot's damage ends the struck target's life (a dead one cannot die again).
bool shotKills(float hitPoints, float damage) { return hitPoints > 0.f && hitPoints - damage <= 0.f; }

// The granted shot's muzzle flash: the weapon is disabled and cannot fade it, so it goes after a moment.
sl::Routine BulletTimeEffectCompleted(sl::ObjectRef muzzleFlash) {
    co_await sl::waitSeconds(kMuzzleFlashSeconds);
    if (sl::GameObject* flash = muzzleFlash.get()) flash->setActive(false);
}

}  // namespace

void GamePlayManager::prepareBulletTime() {
    // The holder and the pivot wait, empty and switched off, until a granted shot places them.
    for (sl::ObjectRef* ref : {&bulletHolder_, &killCameraPivot_})
        if (!*ref) {
            sl::GameObject& made = world().createObject(ref == &bulletHolder_ ? "BulletHolder" : "KillCameraPivot");
            made.setActive(false);
            *ref = &made;
        }
    // The bullet-time projectiles' particle parts burst during the flight: their room is made now.
    std::vector<Bullet*> bullets;
    world().findObjectsOfType<Bullet>(bullets, true);
    std::vector<sl::ParticleSystem*> parts;
    for (Bullet* bullet : bullets) {
        parts.clear();
        bullet->gameObject().getComponentsInChildren<sl::ParticleSystem>(parts, true);
        for (sl::ParticleSystem* part : parts) part->reserveParticles();
    }
}

bool GamePlayManager::grantsBulletTime(const sl::RaycastHit& hit, float damage) const {
    sl::Collider* collider = hit.collider.get();
    if (!collider) return false;
    sl::GameObject& struck = collider->gameObject();
    const int layer = struck.layer();
    if (layer == sl::layers::kScriptedCharacter && !struck.compareTag("Head"))
        if (const auto* behaviour = struck.getComponentInParent<CharacterBehaviour>(); behaviour && behaviour->HeadshotKill)
            return false;  // a head-shot-only target hit in the body
    const LevelScript* script = levelScript();
    if (!script || EconomyManager::killCount(level(), 1) != script->killCount + 1) return false;
    switch (layer) {
        case sl::layers::kScriptedCharacter: {
            const auto* character = struck.getComponentInParent<MissionCharacterDamage>();
            return character && shotKills(character->hitPoints, damage);
        }
        case sl::layers::kArmedNpc: {
            const auto* part = struck.getComponent<LocationDamageModified>();
            const AI* brain = part ? part->AIComponent.get() : nullptr;
            const CharacterDamage* npc = brain ? brain->CharacterDamageComponent.get() : nullptr;
            if (!npc) npc = struck.getComponentInParent<CharacterDamage>();
            return npc && shotKills(npc->hitPoints, damage);
        }
        case sl::layers::kDrone: {
            // The weapon has stopped the drone and stored the damage before asking.
            const auto* drone = struck.getComponent<Drone>();
            const ExplosiveObject* charge = drone ? drone->explosive() : nullptr;
            return charge && !charge->detonated && shotKills(charge->hitPoints, drone->damageAmt);
        }
        default: return false;
    }
}

bool GamePlayManager::WeaponBehavior_BulletTimeEffect(ImpactEffects* weaponEffectsComponent,
                                                      WeaponBehavior* weaponBehaviour, const sl::RaycastHit& hit,
                                                      sl::GameObject* projectile, float damageAmt,
                                                      glm::vec3 directionArg, glm::vec3 playerPos,
                                                      sl::Transform* myTransform, bool isPlayer, bool isExplosion) {
    if (!grantsBulletTime(hit, damageAmt)) return false;
    // Everything the sequence needs, before anything changes.
    Bullet* bullet = projectile ? projectile->getComponent<Bullet>() : nullptr;
    sl::GameObject* killCamera = Death_Camera.get();
    if (!bullet || !killCamera) {
        sl::Log::warning("gameplay: bullet time declined: no bullet-time projectile or no kill camera");
        return false;
    }
    sl::Transform& targetTransform = hit.collider->transform();

    Sound::PlayFX(Sound::FX::Fire);
    if (weaponBehaviour) {
        if (sl::GameObject* mesh = weaponBehaviour->weaponMesh.get())
            if (auto* animation = mesh->getComponent<sl::Animation>()) animation->stop();
        weaponBehaviour->setEnabled(false);
        startRoutine("BulletTimeEffectCompleted", BulletTimeEffectCompleted(weaponBehaviour->muzzleFlash));
    }
    if (LevelScript* script = levelScript()) script->SlowDownEnvironment();
    Sound::SetMusic(Sound::Music::GamePlay, Sound::MusicState::Pause);
    Sound::StopFX(Sound::FX::Alert);
    if (FPSPlayer* player = fpsPlayerScript.get()) player->invulnerable = true;
    if (GamePlayUIManager* hud = _gamePlayUIManager.get()) hud->gameObject().setActive(false);
    for (const auto& ref : cameras)
        if (sl::Camera* camera = ref.get()) camera->setEnabled(false);
    SessionManager::isSlowMotion = true;

    // The bullet leaves the rifle: a holder in the world at its pose carries it from here.
    if (!bulletHolder_) bulletHolder_ = &world().createObject("BulletHolder");
    sl::GameObject& holder = *bulletHolder_.get();
    holder.setActive(true);
    holder.transform().setPosition(projectile->transform().position());
    holder.transform().setRotation(projectile->transform().rotation());
    projectile->transform().setParent(&holder.transform(), true);
    projectile->setActive(true);
    bullet->SetAttributes(weaponEffectsComponent, hit, damageAmt, directionArg, playerPos, myTransform, isPlayer,
                          isExplosion);

    // The kill camera waits, inactive, in front of the target on a pivot that will turn it.
    if (!killCameraPivot_) killCameraPivot_ = &world().createObject("KillCameraPivot");
    sl::GameObject& pivot = *killCameraPivot_.get();
    pivot.setActive(true);
    pivot.transform().setPosition(targetTransform.position());
    pivot.transform().setEulerAngles({0.f, targetTransform.eulerAngles().y, 0.f});
    killCamera->transform().setParent(&pivot.transform(), false);
    killCamera->transform().setLocalPosition({0.f, 0.f, static_cast<float>(kKillCameraDistance)});
    killCamera->transform().setLocalEulerAngles({0.f, 180.f, 0.f});

    startRoutine("Death_timer", Death_timer(sl::ObjectRef(projectile), sl::ObjectRef(&targetTransform.gameObject())));
    if (onBulletTimeStarted.hasSubscribers()) onBulletTimeStarted.raise();
    return true;
}

sl::Routine GamePlayManager::Death_timer(sl::ObjectRef bullet, sl::ObjectRef target) {
    co_await sl::waitSeconds(kWaitBeforeWatching);
    const double giveUpAt = world().clock().realtime() + kBulletWaitCap;
    for (;;) {
        sl::GameObject* b = bullet.get();
        sl::GameObject* t = target.get();
        if (!b || !t) break;
        if (glm::distance(b->transform().position(), t->transform().position()) <= kCloseEnough) break;
        if (const Bullet* flying = b->getComponent<Bullet>(); flying && flying->isTargetHit) break;
        if (world().clock().realtime() >= giveUpAt) break;
        co_await sl::nextFrame();
    }
    sl::GameObject* killCamera = Death_Camera.get();
    sl::Transform* pivot = killCamera ? killCamera->transform().parent() : nullptr;
    if (pivot) {
        const float y = pivot->localEulerAngles().y;
        sl::Tween::rotateLocal(*pivot, {0.f, y + kPivotTurnDegrees, 0.f}, kPivotTurnSeconds).ignoreTimeScale();
    }
    sl::Clock& clock = world().clock();
    clock.setTimeScale(kSlowMotionScale);
    clock.setFixedStep(kSlowMotionScale * kFixedStepPerScale);
    if (onSlowMotionStarted.hasSubscribers()) onSlowMotionStarted.raise();
    co_await sl::waitRealSeconds(kKillCameraAfter);
    Haptics::vibrate();
    if ((killCamera = Death_Camera.get())) {
        killCamera->setActive(true);
        if (auto* shake = killCamera->getComponent<Shake>()) shake->setEnabled(true);
    }
    co_await sl::waitRealSeconds(kSlowPhaseRest);
    clock.setTimeScale(1.0);
    clock.setFixedStep(1.0 * kFixedStepPerScale);
    if (onSlowMotionEnded.hasSubscribers()) onSlowMotionEnded.raise();
}
