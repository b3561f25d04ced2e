/*
 * Fires an NPC's gun in timed bursts, aimed by a brain reached through NpcShooterBrain. Fire
 * starts a burst and shoots its first round at once; onUpdate shoots the rest as the interval
 * passes, or ends the burst early when the brain can no longer shoot. Both go through fireOneShot,
 * which books the shot before it casts the ray, so a shot that strikes nothing still counts.
 */
#include "kit/npc_attack.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "kit/fps_player.h"
#include "kit/impact_effects.h"
#include "kit/scene_layers.h"

SL_DEFINE_COMPONENT(NPCAttack, sl::Component) {
    t.field("damage", &NPCAttack::damage);
    t.field("burstShots", &NPCAttack::burstShots);
    t.field("randomShots", &NPCAttack::randomShots);
    t.field("shotInterval", &NPCAttack::shotInterval);
    t.field("inaccuracy", &NPCAttack::inaccuracy);
    t.field("range", &NPCAttack::range);
    t.field("force", &NPCAttack::force);
    t.field("muzzleFlash", &NPCAttack::muzzleFlash);
    t.field("muzzleFlashTime", &NPCAttack::muzzleFlashTime);
    t.field("fireSnd", &NPCAttack::fireSnd);
    t.field("reloadSnd", &NPCAttack::reloadSnd);
    t.field("fireVolume", &NPCAttack::fireVolume);
    t.field("impactEffects", &NPCAttack::impactEffects);
    t.field("brain", &NPCAttack::brain);
    t.field("fireSource", &NPCAttack::voice_);
    t.method("Fire", &NPCAttack::Fire);
    t.method("PlayReloadSound", &NPCAttack::PlayReloadSound);
}

void NPCAttack::onEnabled() {
    if (!brain) {
        std::vector<sl::Component*> components;
        gameObject().getComponents(components);
        // The loop does not stop at a match, so with several brains on the object the last one
        // listed is kept.
        for (sl::Component* c : components)
            if (dynamic_cast<NpcShooterBrain*>(c)) brain = c;
    }
    // Its own source (a copy of an NPC may still point at the original's).
    if (!voice_ || &voice_->gameObject() != &gameObject()) {
        sl::AudioSource* source = gameObject().addComponent<sl::AudioSource>();
        source->playOnAwake = false;
        source->spatialBlend = 1.f;
        source->maxDistance = 60.f;
        voice_ = source;
    }
    if (sl::GameObject* flash = muzzleFlash.get()) flash->setActive(false);
    // A burst cut off by disabling does not resume. lastShot_ is kept, so the shot interval still
    // holds after enabling again.
    bursting_ = false;
}

NpcShooterBrain* NPCAttack::shooterBrain() const { return dynamic_cast<NpcShooterBrain*>(brain.get()); }

// Asked for the follow-up shots only: Fire does not check it, so the first shot of a burst goes
// out even without a target.
bool NPCAttack::targetStillThere(const NpcShooterBrain& b) const {
    return b.shooterTargetIsPlayer() || b.shooterTargetNpcActive();
}

void NPCAttack::Fire() {
    NpcShooterBrain* b = shooterBrain();
    if (!b || !b->shooterCanFire() || b->shooterReloading()) return;
    const double now = world().clock().time();
    // lastShot_ starts far in the past, so the very first burst is not held back by the interval.
    if (bursting_ || now - lastShot_ < shotInterval) return;
    // The upper bound passed is one past the largest extra: 3 burst shots and 1 random shot give 3
    // or 4. A burstShots below 1 counts as 1.
    burstLeft_ = std::max(burstShots, 1) + (randomShots > 0 ? world().random().range(0, randomShots + 1) : 0);
    bursting_ = true;
    fireOneShot(*b);
}

void NPCAttack::onUpdate() {
    const double now = world().clock().time();
    // Handled before the burst check below, because the flash of a burst's last shot has to go out
    // after bursting_ is already false.
    if (sl::GameObject* flash = muzzleFlash.get(); flash && flash->activeSelf() && now >= flashUntil_)
        flash->setActive(false);
    if (!bursting_) return;
    NpcShooterBrain* b = shooterBrain();
    if (!b || !b->shooterCanFire() || b->shooterReloading() || !targetStillThere(*b) || burstLeft_ <= 0) {
        bursting_ = false;
        return;
    }
    // At most one shot per frame, with no catching up: at an interval of 0.12 s and frames of 0.05
    // s, shots come 0.15 s apart.
    if (now - lastShot_ >= shotInterval) fireOneShot(*b);
}

void NPCAttack::PlayReloadSound() {
    sl::AudioSource* source = voice_.get();
    if (!source || !reloadSnd) return;
    source->pitch = world().random().range(0.9f, 1.f);
    source->playOneShot(reloadSnd, 1.f);
}

void NPCAttack::fireOneShot(NpcShooterBrain& b) {
    sl::World& w = world();
    lastShot_ = w.clock().time();
    ++shotsFired_;
    // Counted down before anything can return early, so a shot that is abandoned further down
    // cannot keep the burst going.
    if (--burstLeft_ <= 0) bursting_ = false;
    if (sl::GameObject* flash = muzzleFlash.get()) {
        flash->setActive(true);
        flashUntil_ = lastShot_ + muzzleFlashTime;
    }
    if (sl::AudioSource* source = voice_.get(); source && fireSnd) {
        // The reload sound uses the same source and leaves a random pitch on it, so the pitch is
        // set back here.
        source->pitch = 1.f;
        source->playOneShot(fireSnd, fireVolume);
    }

    const glm::vec3 eye = b.shooterEyePoint();
    glm::vec3 aim = b.shooterAimPoint();
    // The scatter is a distance at the aim point, not an angle: 0.35 off on one axis is about 2
    // degrees at 10 m and less farther away. Close targets get none.
    if (glm::distance(eye, aim) > kScatterBeyond) {
        sl::Random& r = w.random();
        aim += glm::vec3(r.range(-inaccuracy, inaccuracy), r.range(-inaccuracy, inaccuracy),
                         r.range(-inaccuracy, inaccuracy));
    }
    glm::vec3 dir = aim - eye;
    const float length = glm::length(dir);
    // With the eye on the aim point there is no direction, and dividing would give invalid
    // numbers. lastFrom_ and lastTo_ then keep the previous shot's ray.
    if (length < 1e-5f) return;
    dir /= length;
    lastFrom_ = eye;
    // The full length stands unless the raycast finds something and replaces it with the hit
    // point.
    lastTo_ = eye + dir * range;

    const sl::Transform& own = transform();
    sl::RaycastHit hit;
    // The first thing along the shot that is not its own body.
    if (sl::Physics::raycastFirstWhere(eye, dir, hit, range, b.shooterMask(), sl::TriggerQuery::Ignore,
                                       [&own](const sl::Collider& c) { return !c.transform().isChildOf(own); })) {
        sl::Collider* collider = hit.collider.get();
        sl::GameObject& struck = collider->gameObject();
        lastTo_ = hit.point;
        if (sl::Rigidbody* body = hit.rigidbody.get(); body && !body->isKinematic)
            body->addForceAtPosition(dir * force, hit.point, sl::ForceMode::Impulse);
        if (ImpactEffects* effects = impactEffects.get()) effects->ShowImpact(collider, hit.point, true, false, hit.normal);
        float shot = w.random().range(damage, 2.f * damage);
        // Should the draw land on its upper end, it is moved to the next float below, so a damage
        // of 10 stays under 20.
        if (shot >= 2.f * damage && damage > 0.f) shot = std::nextafter(2.f * damage, damage);  // [d, 2d)
        const int layer = struck.layer();
        // The struck object's layer decides who can be hurt. On other layers a hit still pushes
        // and shows its impact but deals no damage, even if a receiver is present.
        if (layer == sl::layers::kPlayer || layer == sl::layers::kPlayerParts) {
            if (FPSPlayer* player = struck.getComponentInParent<FPSPlayer>()) player->ApplyDamage(shot, &transform(), false);
        } else if (layer == sl::layers::kArmedNpc) {
            if (NpcShotReceiver* npc = struck.getComponent<NpcShotReceiver>())
                npc->takeNpcShot(shot, dir, eye, &transform());
        }
        return;
    }
}
