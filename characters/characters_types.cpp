#include "characters/characters_types.h"

#include "characters/character_behaviour.h"
#include "characters/character_damage.h"

void registerCharactersTypes() {
    CommonCharacterBehaviour::staticType();
    CharacterBehaviour::staticType();
    CharacterDamage::staticType();
}
