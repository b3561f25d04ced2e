#include "characters/ai.h"

#include "characters/character_damage.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/motion/animation.h"
#include "engine/motion/animator.h"
#include "kit/fps_player.h"
#include "kit/npc_registry.h"
#include "kit/player_walker.h"
#include "kit/weapon_list.h"

SL_DEFINE_COMPONENT(AI, sl::Component) {
    t.field("CharacterDamageComponent", &AI::CharacterDamageComponent);
    t.field("playerObj", &AI::playerObj);
    t.field("FPSWalker", &AI::FPSWalker);
    t.field("NPCAttackComponent", &AI::NPCAttackComponent);
    t.field("AnimationComponent", &AI::AnimationComponent);
    t.field("AnimatorComponent", &AI::AnimatorComponent);
    t.field("useMecanim", &AI::useMecanim);
    t.field("vocalFx", &AI::vocalFx);
    t.field("factionNum", &AI::factionNum);
    t.field("eyeHeight", &AI::eyeHeight);
    t.field("huntPlayer", &AI::huntPlayer);
    t.field("ignoreFriendlyFire", &AI::ignoreFriendlyFire);
}

void AI::onEnabled() {
    if (!CharacterDamageComponent) CharacterDamageComponent = getComponent<CharacterDamage>();
    if (!playerObj) playerObj = world().findWithTag("Player");
    if (!FPSWalker)
        if (sl::GameObject* player = playerObj.get()) FPSWalker = player->getComponent<PlayerWalker>();
    attackedTime = -16;
    // A dead NPC's brain stays off, so only the living are listed.
    const CharacterDamage* damage = CharacterDamageComponent.get();
    if (!damage || damage->hitPoints > 0.f) world().system<NpcRegistry>().add(gameObject());
}

WeaponList* AI::playerWeaponList() const {
    const sl::GameObject* player = playerObj.get();
    const FPSPlayer* fps = player ? player->getComponent<FPSPlayer>() : nullptr;
    return fps ? fps->weaponList.get() : nullptr;
}

void AI::stopMoving() {
    // Nothing moves the NPC yet; the combat AI stops its navigation agent here.
}

bool AI::takesLocationHits() const { return isActiveAndEnabled(); }

void AI::ApplyLocationDamage(float damage, glm::vec3 attackDir, glm::vec3 attackerPos, sl::Transform* attacker,
                             bool isPlayer, bool isExplosion) {
    if (CharacterDamage* npc = CharacterDamageComponent.get())
        npc->ApplyDamage(damage, attackDir, attackerPos, attacker, isPlayer, isExplosion, nullptr, 0.f);
}
