// The kit's NPC attack component: the gun of an armed NPC. Fire() starts a burst (nothing while the NPC
// reloads, or while a burst is still going or the shot interval since the last shot has not passed); each
// frame the burst goes on, one shot per shot interval, while the brain's target is the player or a live
// NPC, until it has fired burstShots plus a random extra of up to randomShots (drawn once per burst).
//
// A dead NPC (its brain says it cannot fire) fires nothing more, not even the rest of a burst.
// One shot: the muzzle flash shows for muzzleFlashTime and the fire sound plays; the aim point is the
// brain's last known target position, scattered by up to `inaccuracy` on each axis when farther than
// 2.5 m; a ray from the NPC's eye through it, over the brain's search mask, ignoring the NPC's own
// colliders, finds what it strikes: a struck body is pushed, the impact effects show, and the damage
// (uniform in [damage, 2 x damage)) goes to the player (layers 11 and 20, FPSPlayer in the parents) or
// to another NPC (layer 13, an NpcShotReceiver on the struck object itself).
// Depends on: engine/core, engine/physics, engine/audio, kit/fps_player.h, kit/impact_effects.h.
//
// Document fields: "damage" (10), "burstShots" (3), "randomShots" (1), "shotInterval" (0.12 s),
// "inaccuracy" (0.35), "range" (1000), "force" (2), "muzzleFlash" (an object shown per shot),
// "muzzleFlashTime" (0.05 s), "fireSnd", "reloadSnd", "fireVolume" (0.9), "impactEffects",
// "brain" (the NpcShooterBrain on this object when unset), "fireSource" (made on the object when unset). Methods by name: "Fire", "PlayReloadSound".
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace sl {
class AudioSource;
}
class ImpactEffects;

// What the attack component reads of the brain that aims it.
class NpcShooterBrain {
public:
    virtual ~NpcShooterBrain() = default;
    virtual sl::GameObject* shooterTarget() const = 0;
    virtual bool shooterTargetIsPlayer() const = 0;
    virtual bool shooterTargetNpcActive() const = 0;
    virtual glm::vec3 shooterAimPoint() const = 0;
    virtual glm::vec3 shooterEyePoint() const = 0;
    virtual uint32_t shooterMask() const = 0;
    virtual bool shooterReloading() const = 0;
    // False once the NPC is dead: a burst in progress stops with it.
    virtual bool shooterCanFire() const { return true; }
};

// An NPC that another NPC's shots can hurt.
class NpcShotReceiver {
public:
    virtual ~NpcShotReceiver() = default;
    virtual void takeNpcShot(float damage, glm::vec3 direction, glm::vec3 from, sl::Transform* shooter) = 0;
};

class NPCAttack : public sl::Component {
    SL_COMPONENT(NPCAttack, sl::Component)
public:
    static constexpr float kScatterBeyond = 2.5f;

    float damage = 10.f;
    int burstShots = 3;
    int randomShots = 1;
    float shotInterval = 0.12f;
    float inaccuracy = 0.35f;
    float range = 1000.f;
    float force = 2.f;
    sl::ObjectRef muzzleFlash;
    float muzzleFlashTime = 0.05f;
    sl::ClipPtr fireSnd;
    sl::ClipPtr reloadSnd;
    float fireVolume = 0.9f;
    sl::Ref<ImpactEffects> impactEffects;
    sl::Ref<sl::Component> brain;

    void Fire();
    void PlayReloadSound();

    bool bursting() const { return bursting_; }
    int shotsFired() const { return shotsFired_; }
    // The last shot's ray: where it started, where it ended (what it struck, or its full length).
    glm::vec3 lastShotFrom() const { return lastFrom_; }
    glm::vec3 lastShotTo() const { return lastTo_; }

protected:
    void onEnabled() override;
    void onUpdate() override;

private:
    NpcShooterBrain* shooterBrain() const;
    void fireOneShot(NpcShooterBrain& b);
    bool targetStillThere(const NpcShooterBrain& b) const;

    sl::Ref<sl::AudioSource> voice_;
    bool bursting_ = false;
    int burstLeft_ = 0;
    int shotsFired_ = 0;
    double lastShot_ = -1e9;
    double flashUntil_ = -1;
    glm::vec3 lastFrom_{0.f}, lastTo_{0.f};
};
