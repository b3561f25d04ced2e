// The bullet-time projectile: the visible bullet that carries the level's last required kill to its
// target while the world stands still, followed by its own camera.
//
// One projectile object sits inactive in the gameplay scene (the weapon's bulletSlowMotion). When bullet
// time is granted the gameplay manager activates it and hands it the shot with SetAttributes; from then:
//   - EnableBullet shows the model 0.2 s (scaled) after activation;
//   - SetAttributes starts a linear move over one eleventh of the way in 3 s;
//   - the flight clip (an Animation on the same object) calls, at its keyframes, ActiveTrail (trail and
//     the slow-motion sound), TravelTowardsEnemy (a linear move to the struck point: 2.5 s delay, 1 s),
//     DropBulletPart (the particle parts) and, when authored, SetTimeScale;
//   - every physics step the bullet faces the struck point, and once it is within camStopDistance of the
//     target the follow camera is left behind where the bullet then is and the clip stops;
//   - the hit is delivered by TargetHit, exactly once, on the first of: a trigger contact with a "Flesh",
//     "Head" or "Drone" collider, a collision with one of those, the end of the final move (the bullet
//     has arrived, with or without a contact: a kinematic bullet can slip past a thin collider), or the
//     destruction of a bullet that touched something on the way.
// Delivery: a drone takes its stored damage; otherwise the character in the target's parents (an armed
// NPC's damage component, found in the parents or through the body part's brain, or a scripted
// character's) takes the shot's damage with a head-shot check, its head and body colliders go to layer 0
// and are switched off (the body is the first capsule above the head, else the character's first capsule;
// the head is the first capsule below the body, else the character's "Head"), the head or body sound plays, OnBulletCollision_Event is raised and the impact is
// shown. The model and trail are hidden, and the renderers below the bullet go 3 s later.
// Depends on: engine (core, physics, motion, render_model), characters (damage components), kit (impact
// effects), game (sound), kit/shot_targets.h.
//
// Document fields: "cam", "camStopDistance" (3), "bulletMesh", "bulletTailObject", "endPart_Particle",
// "middlePart_Particle", "flightClip" ("BulletFlight"), "OnBulletCollision_Event", "OnBulletDestroy_Event".
// Methods by name (for the flight clip): "TravelTowardsEnemy", "ActiveTrail", "DropBulletPart" (int),
// "SetTimeScale" (float).
#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "engine/core/bound_event.h"
#include "engine/core/component.h"
#include "engine/motion/animation_clip.h"
#include "engine/physics/physics.h"

namespace sl {
class Camera;
class Collider;
struct Collision;
}  // namespace sl
class CharacterDamage;
class ImpactEffects;
class MissionCharacterDamage;

class Bullet : public sl::Component {
    SL_COMPONENT(Bullet, sl::Component)
public:
    static constexpr float kShowModelAfter = 0.2f;     // scaled seconds after activation
    static constexpr float kFirstMoveSeconds = 3.f;    // the first, short move
    static constexpr float kFinalMoveDelay = 2.5f;     // the final move to the struck point
    static constexpr float kFinalMoveSeconds = 1.f;
    static constexpr double kRenderersStayFor = 3.0;  // scaled seconds after the hit

    sl::Ref<sl::Camera> cam;
    sl::ObjectRef targetEnemy;
    bool isDestroyMe = false;
    float camStopDistance = 3.f;
    sl::ObjectRef bulletMesh;
    sl::ObjectRef bulletTailObject;
    sl::BoundEvent OnBulletCollision_Event;
    sl::BoundEvent OnBulletDestroy_Event;

    // The granted shot, kept for the delivery.
    sl::RaycastHit hit;
    sl::Ref<ImpactEffects> weaponEffectsComponent;
    float damageAmt = 0.f;
    glm::vec3 directionArg{0.f};
    glm::vec3 playerPos{0.f};
    sl::ObjectRef myTransform;  // the attacker's object (its transform is handed to the damage)
    bool isPlayer = false;
    bool isExplosion = false;

    bool isTargetHit = false;
    sl::Ref<sl::Collider> target;  // the last collider touched
    float distance = 0.f;
    bool isCamSeparated = false;
    sl::ObjectRef endPart_Particle;
    sl::ObjectRef middlePart_Particle;
    sl::Ref<CharacterDamage> targetCharacter_npc;
    sl::Ref<MissionCharacterDamage> targetCharacter;
    sl::ObjectRef head;
    sl::ObjectRef body;

    // The clip on this object's Animation that choreographs the flight.
    std::string flightClip = "BulletFlight";

    // The flight when the projectile's Animation has no clip of that name: the trail at 0.05 s, the final
    // move started at 0.1 s (it arrives 3.6 s after the start), the particle parts at 0.4 s and 2.9 s.
    static sl::AnimationClip defaultFlightClip(const std::string& name);

    void SetAttributes(ImpactEffects* weaponEffectsComponent_, const sl::RaycastHit& hit_, float damageAmt_,
                       glm::vec3 directionArg_, glm::vec3 playerPos_, sl::Transform* myTransform_, bool isPlayer_,
                       bool isExplosion_);

    // Keyframe operations of the flight clip.
    void TravelTowardsEnemy();
    void ActiveTrail();
    void DropBulletPart(int no);
    void SetTimeScale(float t);

    // Delivers the hit to `collider` (or, when it is none, to the struck collider). Once only.
    void TargetHit(sl::Collider* collider);

    void onTriggerEnter(sl::Collider& other) override;
    void onCollisionEnter(const sl::Collision& collision) override;

protected:
    void onEnabled() override;
    void onFixedUpdate() override;
    void onDestroyed() override;

private:
    sl::Routine EnableBullet();
    void separateCamera();
    void deliverToCharacter(sl::Collider* collider);
    void cleanUpRenderers();
};
