// The brain of an armed NPC (guard, enemy sniper), as far as its damage and death reach into it: whom it
// is after (target, TargetAIComponent, targetEyeHeight), whether it has been hurt and struck back
// (damaged, playerAttacked, attackedTime), its side (factionNum), what it knows about the player
// (playerIsBehind), its voice, animation and shooter, which a death stops. It registers its object with
// the kit's NPC registry while alive. Senses, patrols, movement and shooting come with the combat AI,
// which grows this class; nothing here moves the NPC yet.
// Depends on: engine/core, engine/audio (source), engine/motion (animation, animator), kit (player parts,
// NPC registry).
//
// Document fields: "CharacterDamageComponent" (the one on this object when unset), "playerObj" (the
// object tagged "Player" when unset), "FPSWalker", "NPCAttackComponent", "AnimationComponent",
// "AnimatorComponent", "useMecanim", "vocalFx", "factionNum" (1), "eyeHeight" (0.4), "huntPlayer",
// "ignoreFriendlyFire".
#pragma once

#include "engine/core/component.h"
#include "kit/location_damage.h"

namespace sl {
class Animation;
class Animator;
class AudioSource;
}  // namespace sl
class CharacterDamage;
class PlayerWalker;
class WeaponList;

class AI : public sl::Component, public HitLocationOwner {
    SL_COMPONENT(AI, sl::Component)
public:
    sl::Ref<CharacterDamage> CharacterDamageComponent;
    sl::ObjectRef playerObj;
    sl::Ref<PlayerWalker> FPSWalker;
    sl::Ref<sl::Component> NPCAttackComponent;  // the shooter (combat AI); disabled on a rag-doll death
    sl::Ref<sl::Animation> AnimationComponent;
    sl::Ref<sl::Animator> AnimatorComponent;
    bool useMecanim = false;
    sl::Ref<sl::AudioSource> vocalFx;

    int factionNum = 1;  // 1: the player's side; 2 and 3: hostile
    float eyeHeight = 0.4f;
    bool huntPlayer = false;
    bool ignoreFriendlyFire = false;

    // What it is after and what happened to it.
    sl::ObjectRef target;
    sl::Ref<AI> TargetAIComponent;
    float targetEyeHeight = 0.f;
    bool playerAttacked = false;
    bool damaged = false;
    bool playerIsBehind = false;
    double attackedTime = -16;

    // The player's weapon list (the back-stab test reads the weapon in hand).
    WeaponList* playerWeaponList() const;
    // Stops the NPC where it stands (its navigation agent, once it has one).
    void stopMoving();

    // The rig's hit locations on the NPC pass their hits to its hit points while the brain is on.
    bool takesLocationHits() const override;
    void ApplyLocationDamage(float damage, glm::vec3 attackDir, glm::vec3 attackerPos, sl::Transform* attacker,
                             bool isPlayer, bool isExplosion) override;

protected:
    void onEnabled() override;
};
