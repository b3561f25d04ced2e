#include "gameplay/shot_record.h"

#include "characters/s3d_character_damage.h"
#include "engine/core/game_object.h"

bool killedByHeadShot(const sl::GameObject& character) {
    auto* damage = character.getComponent<S3DCharacterDamage>();
    return damage && damage->hitHeadShot;
}
