// The hit points of an armed NPC (guard, enemy sniper), on its root beside its brain (AI).
//
// ApplyDamage: a dead NPC (hitPoints <= 0) takes nothing. A hit from an attacker that is not an explosion
// may turn the NPC against whoever fired, once (the brain's `damaged`), when the hit points before the hit
// are below 65 % of those it started with; a hit from its own faction does not. Damage equal to or above
// the points left kills; a back-stab (the player behind it, a melee weapon in hand) does 32 times the
// damage. On death `onDie` (bound in the scene) is invoked first, then the NPC dies one of two ways:
//   - Die (fewer than two rigid bodies below it): the die sound, out of the NPC registry, the brain
//     stopped, OnCharacterDied (not for layer 23), the HumanHit effect; with a dead replacement that
//     replacement takes its place in the same pose, is pushed by the shot and the NPC's object goes;
//     without one the NPC stays where it stopped.
//   - RagDollDie (a rag-doll): the die sound, out of the registry, animation and shooter and brain off,
//     a push on the struck body (every body after an explosion) 0.02 s later, the body-removal timer, and
//     OnCharacterDied (not for layer 23). The next frame hands the bodies to physics and drops the gun.
// Every frame with a rag-doll the bodies follow the animation (kinematic) while alive.
// Missing optional parts (brain, die sound, dead replacement, body removal, gun objects, struck body) skip
// the step that needs them; an initialHitPoints of 0 or less never triggers the retaliation.
// Depends on: engine/core, engine/physics, engine/audio, engine/motion, kit (player, registry, body
// removal), game/sound_manager.h, characters/ai.h.
//
// Document fields: "onDie", "AIComponent", "RemoveBodyComponent", "hitPoints" (100), "attackForce" (2.75),
// "gunItem", "gunObj", "deadReplacement", "dieSound", "notParent", "removeBody", "bodyStayTime" (5),
// "gunStayTime" (-1), "sloMoDeathChance" (0), "sloMoBackstab" (true), "sloMoDeathTime" (0.9),
// "sloMoBackstabTime" (0.9), "raymask" (8192: layer 13). Methods by name: "Die".
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/bound_event.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "kit/npc_attack.h"

namespace sl {
class Rigidbody;
}
class AI;
class RemoveBody;

class CharacterDamage : public sl::Component, public NpcShotReceiver {
    SL_COMPONENT(CharacterDamage, sl::Component)
public:
    static inline sl::Event<> OnCharacterDied;

    sl::BoundEvent onDie;
    sl::Ref<AI> AIComponent;
    sl::Ref<RemoveBody> RemoveBodyComponent;
    float hitPoints = 100.f;
    float initialHitPoints = 100.f;
    float attackForce = 2.75f;
    sl::ObjectRef gunItem;
    sl::ObjectRef gunObj;
    sl::ObjectRef gunInst;
    std::vector<sl::Ref<sl::Rigidbody>> bodies;
    bool ragdollActive = false;
    bool ragdollState = false;
    sl::ObjectRef deadReplacement;
    sl::ObjectRef dead;
    sl::ClipPtr dieSound;
    bool notParent = false;
    bool removeBody = false;
    float bodyStayTime = 5.f;
    float gunStayTime = -1.f;
    float sloMoDeathChance = 0.f;
    bool sloMoBackstab = true;
    float sloMoDeathTime = 0.9f;
    float sloMoBackstabTime = 0.9f;
    glm::vec3 attackerPos2{0.f};
    glm::vec3 attackDir2{0.f};
    bool explosionCheck = false;
    uint32_t raymask = 8192;

    void ApplyDamage(float damage, glm::vec3 attackDir, glm::vec3 attackerPos, sl::Transform* attacker, bool isPlayer,
                     bool isExplosion, sl::Rigidbody* hitBody = nullptr, float bodyForce = 0.f);
    void Die();
    // Another NPC's shot (not the player's).
    void takeNpcShot(float damage, glm::vec3 direction, glm::vec3 from, sl::Transform* shooter) override {
        ApplyDamage(damage, direction, from, shooter, false, false);
    }
    void RagDollDie(sl::Rigidbody* hitBody, float bodyForce);

    bool isDead() const { return hitPoints <= 0.f; }

protected:
    void onEnabled() override;
    void onUpdate() override;

private:
    void retaliate(sl::Transform* attacker, bool isPlayer);
    void startPlayerSlowMotion(float seconds);
    void leaveRegistry();
    void raiseDied();
    void applyBodyRemoval(RemoveBody* removal);
    void ignoreThePlayer(const sl::GameObject& root, bool ignore);
    void pushDeadReplacement(sl::GameObject& replacement);
    void dropGun();
    sl::Routine ragdollForce(sl::Ref<sl::Rigidbody> hitBody);
};
