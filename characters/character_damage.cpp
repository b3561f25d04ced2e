/*
 * Turns hits on an armed NPC into lost hit points, a change of target or a death. ApplyDamage is
 * the way in: it settles the points, stores where the shot came from, its direction and whether it
 * was an explosion, then picks Die or RagDollDie by the number of rigid bodies found in onEnabled.
 * Die swaps in a replacement at once, while RagDollDie raises ragdollActive and lets onUpdate hand
 * the bones to physics. Both pushes read the stored shot, so it has to be written before either
 * death begins.
 */
#include "characters/character_damage.h"

#include <glm/geometric.hpp>

#include "characters/ai.h"
#include "engine/audio/audio_clips.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/motion/animation.h"
#include "engine/motion/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/sound_manager.h"
#include "kit/fps_player.h"
#include "kit/npc_registry.h"
#include "kit/play_clip_at_point.h"
#include "kit/player_walker.h"
#include "kit/remove_body.h"
#include "kit/rig_weapon.h"
#include "kit/scene_layers.h"
#include "kit/weapon_list.h"

// The strings are the keys used by scene documents, so renaming one cuts its saved value off.
// Run-time state such as initialHitPoints, bodies and the two ragdoll flags is left out.
SL_DEFINE_COMPONENT(CharacterDamage, sl::Component) {
    t.field("onDie", &CharacterDamage::onDie);
    t.field("AIComponent", &CharacterDamage::AIComponent);
    t.field("RemoveBodyComponent", &CharacterDamage::RemoveBodyComponent);
    t.field("hitPoints", &CharacterDamage::hitPoints);
    t.field("attackForce", &CharacterDamage::attackForce);
    t.field("gunItem", &CharacterDamage::gunItem);
    t.field("gunObj", &CharacterDamage::gunObj);
    t.field("deadReplacement", &CharacterDamage::deadReplacement);
    t.field("dieSound", &CharacterDamage::dieSound);
    t.field("notParent", &CharacterDamage::notParent);
    t.field("removeBody", &CharacterDamage::removeBody);
    t.field("bodyStayTime", &CharacterDamage::bodyStayTime);
    t.field("gunStayTime", &CharacterDamage::gunStayTime);
    t.field("sloMoDeathChance", &CharacterDamage::sloMoDeathChance);
    t.field("sloMoBackstab", &CharacterDamage::sloMoBackstab);
    t.field("sloMoDeathTime", &CharacterDamage::sloMoDeathTime);
    t.field("sloMoBackstabTime", &CharacterDamage::sloMoBackstabTime);
    t.field("raymask", &CharacterDamage::raymask);
    t.method("Die", &CharacterDamage::Die);
}

namespace {

constexpr float kRetaliationShare = 0.65f;
// A stab of 5 takes 160, so 100 points end at -60; death tests therefore use <= 0, not == 0.
constexpr float kBackstabFactor = 32.f;
const glm::vec3 kUp(0.f, 1.f, 0.f);

// The length test prevents a division by zero; a zero result means no direction, hence no push.
// (0, 3, 4) becomes (0, 0.6, 0.8).
glm::vec3 directionOrZero(glm::vec3 v) {
    const float length = glm::length(v);
    return length > 1e-6f ? v / length : glm::vec3(0.f);
}

// The first transform named `name` in the subtree of `root` (root included).
sl::Transform* findByName(sl::Transform& root, const std::string& name) {
    // Depth first, parent before children, so with duplicate names the first in child order wins.
    if (root.gameObject().name() == name) return &root;
    for (sl::Transform* child : root.children())
        if (sl::Transform* found = findByName(*child, name)) return found;
    return nullptr;
}

// Gives every transform below `from` its namesake below `to` the same local pose (a dead replacement
// taking the pose the NPC died in).
void copyPose(const sl::Transform& from, sl::Transform& to) {
    // Each search starts again at the top of `to`, so the two hierarchies may nest differently. A
    // bone without a namesake is skipped, but its children are still matched.
    for (sl::Transform* child : from.children()) {
        if (sl::Transform* twin = findByName(to, child->gameObject().name())) {
            twin->setLocalPosition(child->localPosition());
            twin->setLocalRotation(child->localRotation());
        }
        copyPose(*child, to);
    }
}

void setAnimationEnabled(AI& brain, bool enabled) {
    if (brain.useMecanim) {
        if (sl::Animator* animator = brain.AnimatorComponent.get()) animator->setEnabled(enabled);
        return;
    }
    sl::Animation* animation = brain.AnimationComponent.get();
    if (!animation) return;
    // Stopping on the way down is why the way up has to start "idle" again.
    if (!enabled) animation->stop();
    animation->setEnabled(enabled);
    if (enabled && animation->exists("idle")) animation->play("idle");
}

}  // namespace

void CharacterDamage::onEnabled() {
    // References set in the scene win; only empty ones are looked up on this object.
    if (!RemoveBodyComponent) RemoveBodyComponent = getComponent<RemoveBody>();
    // The corpse's timer waits for the death.
    if (removeBody)
        if (RemoveBody* removal = RemoveBodyComponent.get()) removal->setEnabled(false);
    if (!AIComponent) AIComponent = getComponent<AI>();
    // The retaliation share is measured against this value, so starting points must be set before
    // this runs.
    initialHitPoints = hitPoints;
    std::vector<sl::Rigidbody*> found;
    gameObject().getComponentsInChildren<sl::Rigidbody>(found, true);
    bodies.assign(found.begin(), found.end());
}

// ---- damage ----------------------------------------------------------------------------------------------

void CharacterDamage::ApplyDamage(float damage, glm::vec3 attackDir, glm::vec3 attackerPos, sl::Transform* attacker,
                                  bool isPlayer, bool isExplosion, sl::Rigidbody* hitBody, float bodyForce) {
    // Also guards against re-entry: the points are already spent when onDie is invoked, so a
    // listener that deals damage again returns here instead of causing a second death.
    if (hitPoints <= 0.f) return;
    AI* brain = AIComponent.get();

    // The share is taken before this hit lands, so the hit that crosses the line does not yet count.
    if (brain && !brain->damaged && !brain->huntPlayer && initialHitPoints > 0.f &&
        hitPoints / initialHitPoints < kRetaliationShare && attacker && !isExplosion)
        retaliate(attacker, isPlayer);

    // Damage that kills by itself never reaches the back-stab branch, so it starts no back-stab
    // slow motion. With 30 left, a hit of 30 ends here; a back-stab of 2 takes 64 below and kills
    // from there.
    if (hitPoints - damage <= 0.f) {
        hitPoints = 0.f;
    } else {
        const WeaponList* list = brain ? brain->playerWeaponList() : nullptr;
        const RigWeapon* weapon = list ? list->currentWeaponComponent() : nullptr;
        if (brain && brain->playerIsBehind && weapon && weapon->isMelee()) {
            hitPoints -= kBackstabFactor * damage;
            if (sloMoBackstab) startPlayerSlowMotion(sloMoBackstabTime);
        } else {
            hitPoints -= damage;
        }
    }

    // Kept in members because the push comes later, in pushDeadReplacement or after the wait in
    // ragdollForce.
    attackerPos2 = attackerPos;
    attackDir2 = attackDir;
    explosionCheck = isExplosion;
    if (brain) brain->attackedTime = world().clock().time();

    if (hitPoints > 0.f) return;
    // Comes before the death itself, as Die may destroy this object.
    onDie.invoke();
    if (brain)
        if (sl::AudioSource* voice = brain->vocalFx.get()) voice->stop();
    // A chance of 0 never starts it (a draw of exactly 0 would otherwise pass).
    if (isPlayer && sloMoDeathChance > 0.f && world().random().value() <= sloMoDeathChance)
        startPlayerSlowMotion(sloMoDeathTime);
    // ragdollActive keeps a rag-doll already started from being started twice.
    if (bodies.size() < 2) Die();
    else if (!ragdollActive) RagDollDie(hitBody, bodyForce);
}

// Needs a brain and an attacker, both checked by ApplyDamage. An early return leaves `damaged`
// false, so a later hit can still provoke the NPC.
void CharacterDamage::retaliate(sl::Transform* attacker, bool isPlayer) {
    AI* brain = AIComponent.get();
    if (isPlayer) {
        if (brain->ignoreFriendlyFire) return;
        sl::GameObject* player = brain->playerObj.get();
        brain->target = player;
        const PlayerWalker* walker = brain->FPSWalker.get();
        // A quarter of the capsule: a height of 2 gives 0.5.
        brain->targetEyeHeight = walker ? walker->capsuleHeight * 0.25f : 0.f;
        brain->playerAttacked = true;
        // Clears an NPC targeted earlier, so the brain does not hold the player and another AI at
        // once.
        brain->TargetAIComponent = nullptr;
    } else {
        // The attacker's transform may sit below the object that carries its brain, hence the
        // search through the parents.
        AI* other = attacker->gameObject().getComponentInParent<AI>();
        if (!other || other->factionNum == brain->factionNum) return;
        brain->target = &attacker->gameObject();
        brain->TargetAIComponent = other;
        brain->targetEyeHeight = other->eyeHeight;
    }
    brain->damaged = true;
}

// The tag lookup serves only NPCs without a brain. The routine is started on the player's
// component, so it does not hang on this NPC, whose object Die may destroy.
void CharacterDamage::startPlayerSlowMotion(float seconds) {
    const AI* brain = AIComponent.get();
    sl::GameObject* player = brain ? brain->playerObj.get() : world().findWithTag("Player");
    if (FPSPlayer* fps = player ? player->getComponent<FPSPlayer>() : nullptr)
        fps->startRoutine("ActivateBulletTime", fps->ActivateBulletTime(seconds));
}

// ---- the two deaths -----------------------------------------------------------------------------------------

void CharacterDamage::leaveRegistry() {
    if (NpcRegistry* registry = world().findSystem<NpcRegistry>()) registry->remove(gameObject());
}

void CharacterDamage::raiseDied() {
    if (OnCharacterDied.hasSubscribers() && gameObject().layer() != sl::layers::kArmedNpcUncounted) OnCharacterDied.raise();
}

// Without removeBody the component is left alone by onEnabled and switched off only here, at
// death.
void CharacterDamage::applyBodyRemoval(RemoveBody* removal) {
    if (!removal) return;
    if (removeBody) removal->beginRemoval(bodyStayTime);
    else removal->setEnabled(false);
}

// Can also be called by name, without ApplyDamage; hitPoints then keeps its value and the push
// uses whatever shot was stored last.
void CharacterDamage::Die() {
    sl::World& w = world();
    // Played at a world position, not on this object, which may be gone before the clip ends.
    playClipAtPoint(w, dieSound, transform().position());
    leaveRegistry();
    if (AI* brain = AIComponent.get()) {
        brain->stopMoving();
        brain->stopAllRoutines();
    }
    raiseDied();
    SoundManager::PlayFX(SoundManager::FX::HumanHit);

    const sl::GameObject* replacement = deadReplacement.get();
    if (!replacement) return;  // the stopped NPC stays where it is
    sl::GameObject* body = w.instantiate(*replacement, transform().position(), transform().rotation());
    if (!body) return;
    if (!body->activeSelf()) body->setActive(true);
    dead = body;
    // Pose and push both read this NPC's transform, so they have to come before the destroy below.
    copyPose(transform(), body->transform());
    ignoreThePlayer(*body, true);
    pushDeadReplacement(*body);
    // Uses the replacement's own RemoveBody; RemoveBodyComponent belongs to the NPC being
    // replaced.
    applyBodyRemoval(body->getComponent<RemoveBody>());
    sl::Transform* parent = transform().parent();
    // With notParent set and a parent present, the parent object is destroyed; otherwise this
    // NPC's own.
    w.destroy(notParent && parent ? parent->gameObject() : gameObject());
}

// Retraces the shot first and pushes the body it meets; only when that finds nothing does the loop
// below choose bodies by itself.
void CharacterDamage::pushDeadReplacement(sl::GameObject& replacement) {
    const glm::vec3 at = transform().position();
    sl::RaycastHit hit;
    const glm::vec3 along = directionOrZero(attackDir2);
    if (glm::length(along) > 0.f && sl::Physics::sphereCast(attackerPos2, 0.2f, along, hit, 750.f, raymask) &&
        hit.rigidbody && attackDir2.x != 0.f) {
        // Uses the direction as it was passed in, not the normalized one, so its length scales the
        // impulse.
        hit.rigidbody->addForce(attackDir2 * 10.f, sl::ForceMode::Impulse);
        return;
    }
    std::vector<sl::Rigidbody*> parts;
    replacement.getComponentsInChildren<sl::Rigidbody>(parts);
    for (sl::Rigidbody* part : parts) {
        if (explosionCheck) {
            // Lowering the blast by 2.5 adds lift: level with the NPC and 2.5 away, it pushes
            // along (0.71, 0.71), 45 degrees upward. The strength is drawn per body, so the parts
            // fly apart unevenly.
            const glm::vec3 away = directionOrZero(at - (attackerPos2 - 2.5f * kUp));
            part->addForce(away * world().random().range(4.5f, 7.5f), sl::ForceMode::Impulse);
        } else if (part->gameObject().name() == "Chest") {
            part->addForce(directionOrZero(at - attackerPos2) * 10.f, sl::ForceMode::Impulse);
        }
    }
}

void CharacterDamage::RagDollDie(sl::Rigidbody* hitBody, float /*bodyForce*/) {
    playClipAtPoint(world(), dieSound, transform().position());
    leaveRegistry();
    // Only a request: the next onUpdate that sees it frees the bodies and drops the gun.
    ragdollActive = true;
    if (AI* brain = AIComponent.get()) {
        setAnimationEnabled(*brain, false);
        if (sl::Component* shooter = brain->NPCAttackComponent.get()) shooter->setEnabled(false);
        brain->stopAllRoutines();
        brain->stopMoving();
        // A disabled brain is also how LocationDamageModified recognises a corpse.
        brain->setEnabled(false);
    }
    startRoutine("ragdollForce", ragdollForce(hitBody));
    applyBodyRemoval(RemoveBodyComponent.get());
    raiseDied();
}

sl::Routine CharacterDamage::ragdollForce(sl::Ref<sl::Rigidbody> hitBody) {
    // The bodies are still kinematic when the routine starts, and forces do not move kinematic
    // bodies; the wait gives onUpdate time to free them.
    co_await sl::waitSeconds(0.02);
    const glm::vec3 at = transform().position();
    if (explosionCheck) {
        const glm::vec3 away = directionOrZero(at - (attackerPos2 - 2.5f * kUp));
        for (const sl::Ref<sl::Rigidbody>& body : bodies)
            if (sl::Rigidbody* b = body.get()) b->addForce(away * world().random().range(2.5f, 4.5f), sl::ForceMode::Impulse);
    } else if (sl::Rigidbody* struck = hitBody.get()) {
        struck->addForce(attackDir2 * attackForce, sl::ForceMode::Impulse);
    }
}

// ---- the rag-doll each frame ---------------------------------------------------------------------------------

void CharacterDamage::ignoreThePlayer(const sl::GameObject& root, bool ignore) {
    const AI* brain = AIComponent.get();
    // Unlike startPlayerSlowMotion, this falls back to the tag when the brain has no player.
    sl::GameObject* player = brain && brain->playerObj ? brain->playerObj.get() : world().findWithTag("Player");
    if (!player) return;
    std::vector<sl::Collider*> playerColliders, own;
    player->getComponents<sl::Collider>(playerColliders);
    root.getComponentsInChildren<sl::Collider>(own);
    for (sl::Collider* p : playerColliders)
        for (sl::Collider* c : own) sl::Physics::ignoreCollision(*p, *c, ignore);
}

// Runs each switch once by comparing two flags. A new NPC has both false: the alive branch runs
// and sets ragdollState. Death sets ragdollActive: the second branch runs and clears ragdollState,
// after which nothing matches.
void CharacterDamage::onUpdate() {
    if (bodies.size() < 2) return;
    AI* brain = AIComponent.get();
    if (!ragdollActive && !ragdollState) {
        // Alive: the bones follow the animation.
        for (const sl::Ref<sl::Rigidbody>& body : bodies)
            if (sl::Rigidbody* b = body.get()) b->isKinematic = true;
        if (brain) setAnimationEnabled(*brain, true);
        if (sl::GameObject* gun = gunObj.get()) gun->setActive(true);
        // Clears a gun left by an earlier death if ragdollActive has been reset.
        if (sl::GameObject* dropped = gunInst.get()) world().destroy(*dropped);
        ragdollState = true;
    } else if (ragdollActive && ragdollState) {
        // Dead: physics takes the bones, and the gun falls from the hand.
        if (brain) setAnimationEnabled(*brain, false);
        std::vector<sl::Collider*> own;
        gameObject().getComponentsInChildren<sl::Collider>(own);
        // Visits each pair once, for three colliders 0-1, 0-2 and 1-2; `false` turns their
        // collisions on, so limbs do not sink into each other.
        for (size_t i = 0; i < own.size(); ++i)
            for (size_t j = i + 1; j < own.size(); ++j) sl::Physics::ignoreCollision(*own[i], *own[j], false);
        const PlayerWalker* walker = brain ? brain->FPSWalker.get() : nullptr;
        if (walker && walker->isActiveAndEnabled()) ignoreThePlayer(gameObject(), true);
        for (const sl::Ref<sl::Rigidbody>& body : bodies)
            if (sl::Rigidbody* b = body.get()) b->isKinematic = false;
        dropGun();
        ragdollState = false;
    }
}

void CharacterDamage::dropGun() {
    sl::GameObject* held = gunObj.get();
    if (!held) return;
    // The held gun is hidden even when there is no item to drop in its place.
    held->setActive(false);
    const sl::GameObject* item = gunItem.get();
    if (!item) return;
    const sl::Transform& hand = held->transform();
    sl::GameObject* dropped = world().instantiate(*item, hand.position(), hand.rotation());
    if (!dropped) return;
    if (!dropped->activeSelf()) dropped->setActive(true);
    dropped->transform().rotate(glm::vec3(0.f, 180.f, 180.f));
    // Moved along the NPC's forward axis, not the gun's, which has just been turned.
    dropped->transform().setPosition(dropped->transform().position() + transform().forward() * 0.35f);
    gunInst = dropped;
    // Zero or less, as in the default -1, lets the gun lie.
    if (gunStayTime > 0.f) world().destroy(*dropped, gunStayTime);
}
