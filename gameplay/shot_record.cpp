/*
 * Answers from the hitHeadShot flag of the character's MissionCharacterDamage, and false when it
 * has no such component.
 */
#include "gameplay/shot_record.h"

#include "characters/mission_character_damage.h"
#include "engine/core/game_object.h"

bool killedByHeadShot(const sl::GameObject& character) {
    auto* damage = character.getComponent<MissionCharacterDamage>();
    return damage && damage->hitHeadShot;
}
