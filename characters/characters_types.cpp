/*
 * Gathers the character component types, with the navigation and model types they are used with,
 * behind one registration call.
 */
#include "characters/characters_types.h"

#include "characters/ai.h"
#include "characters/breakable_with_person.h"
#include "characters/character_behaviour.h"
#include "characters/character_damage.h"
#include "characters/location_damage_modified.h"
#include "characters/npc_character_behaviour.h"
#include "characters/mission_character_damage.h"
#include "characters/shake.h"
#include "characters/start_firing.h"
#include "engine/navigation/navigation_types.h"
#include "engine/model/model_types.h"

// NPCCharacterBehaviour looks its brain up by the type name "AI" and passes no ranges on if that
// name is unknown, so the AI entry matters even to code that never includes its header.
void registerCharactersTypes() {
    sl::registerNavigationTypes();
    CommonCharacterBehaviour::staticType();
    CharacterBehaviour::staticType();
    NPCCharacterBehaviour::staticType();
    StartFiring::staticType();
    CharacterDamage::staticType();
    AI::staticType();
    BreakableWithPerson::staticType();
    LocationDamageModified::staticType();
    MissionCharacterDamage::staticType();
    Shake::staticType();
    // The people are models whose colliders follow their bones.
    sl::registerModelComponents();
}
