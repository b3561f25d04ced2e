// The brain's attack: the attack routine (taunt, chase, turn, shoot, search), one shot with its timing,
// the reload after every few shots, and the turn towards a point.
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "characters/ai.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/motion/animation.h"
#include "engine/motion/animator.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "kit/npc_attack.h"

namespace {

// Runs a fight as a loop with a pass about every 0.3 s. Each pass of AttackTarget may speak,
// refreshes the aim point, tests sight, and then chases, turns, shoots or searches. Shoot is
// awaited inside the loop, while RotateTowards runs beside it, and they report back through shared
// flags: attackFinished and isReloading hold back the next shot, and turning prevents a second
// turn. The aim point they share is lastVisibleTargetPosition.
constexpr double kFirstAttackDelay = 1.0;  // an attack in the level's first second waits this long
constexpr double kBusyAfterShot = 2.0;     // the NPC does not walk off this long after a shot
constexpr float kTurnSpeed = 20.f;
constexpr float kTurnSeconds = 2.f;
constexpr float kAnimatorShotSpread = 0.75f;
constexpr float kOnTheSpot = 1e-4f;  // nearer than this horizontally there is nothing to turn to

// The horizontal angle in degrees between a facing and a direction.
float flatAngle(glm::vec3 forward, glm::vec3 direction) {
    forward.y = 0.f;
    direction.y = 0.f;
    const float a = glm::length(forward), b = glm::length(direction);
    // With no horizontal direction the angle counts as 0, so a target straight overhead passes the
    // aim test.
    if (a < 1e-6f || b < 1e-6f) return 0.f;
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN and
    // the aim test would fail on a perfect aim.
    return glm::degrees(std::acos(std::clamp(glm::dot(forward / a, direction / b), -1.f, 1.f)));
}

}  // namespace

void AI::playVoice(const sl::ClipPtr& clip, float volume) {
    sl::AudioSource* voice = vocalFx.get();
    if (!voice || !clip) return;
    // The volume goes on the source and the one-shot scale stays 1, so it is not applied twice:
    // 0.7 stays 0.7 instead of 0.49.
    voice->volume = volume;
    voice->pitch = world().random().range(0.94f, 1.f);
    voice->spatialBlend = 1.f;
    voice->playOneShot(clip, 1.f);
}

// Ends in three ways, none open to a hunter: the target is gone, it is beyond attackRangeAmt, or
// the search time has run out.
sl::Routine AI::AttackTarget() {
    sl::World& w = world();
    if (firstAttack_) {
        firstAttack_ = false;
        // Waits the full second, not the remainder: an attack begun at 0.4 s goes on at 1.4 s.
        // Later attacks of this brain skip the test.
        if (w.clock().timeSinceLevelLoad() < kFirstAttackDelay) co_await sl::waitSeconds(kFirstAttackDelay);
    }
    for (;;) {
        const sl::GameObject* t = target.get();
        if (!t && !huntPlayer) {
            TargetAIComponent = nullptr;
            timeout = 0;
            heardTarget = false;
            damaged = false;
            co_return;
        }
        const double now = w.clock().time();
        // Taunts, and the alert line once.
        if (now - lastTauntTime > tauntDelay && w.random().value() < tauntChance && (alertTaunt || alertSnds.empty()) &&
            !tauntSnds.empty()) {
            playVoice(tauntSnds[static_cast<size_t>(w.random().range(0, static_cast<int>(tauntSnds.size())))], tauntVol);
            // Stamped only when a taunt was played, so a failed roll is tried again on the next
            // pass instead of after another tauntDelay.
            lastTauntTime = now;
        }
        // While an alert line is pending, the condition above holds taunts back, so the alert is
        // heard first and taunts can follow from the next pass.
        if (!alertTaunt && !alertSnds.empty()) {
            playVoice(alertSnds[static_cast<size_t>(w.random().range(0, static_cast<int>(alertSnds.size())))], alertVol);
            alertTaunt = true;
        }
        const sl::GameObject* player = playerObj.get();
        float distance = t ? glm::distance(transform().position(), t->transform().position()) : 0.f;
        if (huntPlayer) {
            target = playerObj;
            t = player;
            speedAmt = runSpeed;
            if (player) TravelToPoint(player->transform().position());
        } else {
            if ((heardPlayer && targetIsPlayer()) || heardTarget) SearchTarget(lastVisibleTargetPosition);
            if (distance > attackRangeAmt) {
                speedAmt = walkSpeed;
                co_return;  // the target got away
            }
        }
        // Only a hunter gets here without a target; it waits for a player to appear.
        if (!t) {
            co_await sl::waitSeconds(kTick);
            continue;
        }
        if (!pursueTarget) lastVisibleTargetPosition = t->transform().position() + t->transform().up() * targetEyeHeight;
        CanSeeTarget();
        if (targetVisible) {
            // Renewed on each sighting: last seen at 10 s, the target is searched for until 16 s.
            timeout = now + kSearchSeconds;
            if (distance > shootRange) {
                if (!huntPlayer) SearchTarget(lastVisibleTargetPosition);
            } else {
                // Restarting a turn on every pass would renew its time limit each time, so a
                // running one is left to finish.
                if (!turning) {
                    stopRoutine("RotateTowards");
                    startRoutine("RotateTowards", RotateTowards(lastVisibleTargetPosition, kTurnSpeed, kTurnSeconds, true));
                }
                speedAmt = 0.f;
                SetSpeed(0.f);
                if (sl::NavMeshAgent* a = agent.get()) a->speed = 0.f;
            }
            speedAmt = runSpeed;
            const float angle = flatAngle(transform().forward(), lastVisibleTargetPosition - eyePosition());
            // At the default 3 degrees, a target 10 units away may be about half a unit off to the
            // side.
            if (distance < shootRange && angle < shootAngle) {
                if (attackFinished && !isReloading) {
                    co_await Shoot();
                    // Adds to the wait at the foot of the loop, so about 0.6 s pass between the
                    // end of a shot and the next pass.
                    co_await sl::waitSeconds(kTick);
                } else {
                    speedAmt = 0.f;
                    SetSpeed(0.f);
                    stopMoving();
                }
            }
        } else if (!huntPlayer && attackFinished) {
            // With timeout still 0, a target that was never seen ends the attack at once.
            if (now >= timeout) {
                heardTarget = false;
                // Lets the alert line sound again in the next fight.
                alertTaunt = false;
                standStill();
                co_return;
            }
            speedAmt = runSpeed;
            SetSpeed(runSpeed);
            SearchTarget(lastVisibleTargetPosition);
        }
        co_await sl::waitSeconds(kTick);
    }
}

// The shot leaves delayShootTime after the animation starts, and attackFinished stays false until
// the second wait is over. With the default timings and a 1 s clip, the shot comes at 0.35 s and
// the routine ends between 1.7 and 2.45 s.
sl::Routine AI::Shoot() {
    sl::World& w = world();
    attackFinished = false;
    sl::Animation* anim = AnimationComponent.get();
    if (useMecanim) {
        animatorMove(false, false, false, true);
    } else {
        ++shootCount;
        if (anim && anim->exists(shootAnim)) anim->play(shootAnim);
    }
    speedAmt = 0.f;
    SetSpeed(0.f);
    stopMoving();
    co_await sl::waitSeconds(delayShootTime);
    if (NPCAttack* gun = shooter()) gun->Fire();
    if (cancelAttackTaunt)
        if (sl::AudioSource* voice = vocalFx.get()) voice->stop();
    // This is a time in the future: a shot at 10 s stores 12.
    attackTime = w.clock().time() + kBusyAfterShot;
    double wait = 0;
    if (useMecanim) {
        wait = delayShootTime + w.random().range(shotDuration, shotDuration + kAnimatorShotSpread);
    } else {
        const double clip = anim ? anim->length(shootAnim) : 0.0;
        wait = clip + delayShootTime + w.random().range(shotDuration, shotDuration + randShotDelay);
    }
    co_await sl::waitSeconds(wait);
    attackFinished = true;
    if (useMecanim)
        if (sl::Animator* animator = AnimatorComponent.get()) animator->setBool("Attacking", false);
}

// Takes startReloading plus reloadTime, 4 s by default. It clears isReloading but does not set it,
// and AttackTarget fires no shot while that flag is on.
sl::Routine AI::ReloadComplete() {
    co_await sl::waitSeconds(startReloading);
    if (sl::Animation* anim = AnimationComponent.get(); anim && anim->exists(reloadAnim)) anim->play(reloadAnim);
    if (NPCAttack* gun = shooter()) gun->PlayReloadSound();
    co_await sl::waitSeconds(reloadTime);
    isReloading = false;
    reloadJustEnded = true;
    attackFinished = true;
    const sl::GameObject* t = target.get();
    if (!huntPlayer && t && glm::distance(transform().position(), t->transform().position()) > shootRange) {
        speedAmt = runSpeed;
        SetSpeed(runSpeed);
    }
}

// Turns until the time is up, cancelRotate is set or the point has no horizontal offset. When
// attacking the player it follows him frame by frame; otherwise it keeps to the position passed
// in. With pursueTarget set, the stored aim point is left alone.
sl::Routine AI::RotateTowards(glm::vec3 position, float rotationSpeed, float turnTimer, bool attacking) {
    sl::World& w = world();
    const double start = w.clock().time();
    SetSpeed(0.f);
    stopMoving();
    while (w.clock().time() - start < turnTimer && !cancelRotate) {
        turning = true;
        if (!pursueTarget) {
            const sl::GameObject* t = target.get();
            if (attacking && t && targetIsPlayer())
                lastVisibleTargetPosition = t->transform().position() + t->transform().up() * targetEyeHeight;
            else
                lastVisibleTargetPosition = position;
        }
        glm::vec3 flat = lastVisibleTargetPosition - transform().position();
        flat.y = 0.f;
        // Any horizontal offset is turned to, also one straight along an axis.
        if (glm::length(flat) > kOnTheSpot) {
            const glm::quat goal = glm::quatLookAtLH(glm::normalize(flat), glm::vec3(0.f, 1.f, 0.f));
            // The step is a share of the remaining angle: at 60 frames per second it is a third,
            // so 90 degrees shrink to 60, then 40. The cap matters on frames longer than 0.05 s,
            // which would otherwise overshoot.
            const float step = std::min(1.f, rotationSpeed * static_cast<float>(w.clock().deltaTime()));
            glm::quat turned = glm::slerp(transform().rotation(), goal, step);
            // Only the yaw is kept.
            glm::vec3 f = turned * glm::vec3(0.f, 0.f, 1.f);
            f.y = 0.f;
            if (glm::length(f) > 1e-6f) transform().setRotation(glm::quatLookAtLH(glm::normalize(f), glm::vec3(0.f, 1.f, 0.f)));
        } else {
            break;
        }
        co_await sl::nextFrame();
    }
    turning = false;
    // Cleared on the way out, so one cancel ends one turn. Set while no turn is running, it makes
    // the next one end before its first step.
    cancelRotate = false;
}
