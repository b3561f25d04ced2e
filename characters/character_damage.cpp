#include "characters/character_damage.h"

SL_DEFINE_COMPONENT(CharacterDamage, sl::Component) { t.field("hitPoints", &CharacterDamage::hitPoints); }
