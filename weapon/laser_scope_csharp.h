// The enemy sniper's laser sight. Raises OnCharacterDied when the laser has locked on the player; the
// sweeping laser itself comes with the enemy snipers.
// Depends on: engine/core/event.h.
#pragma once

#include "engine/core/event.h"

class LaserScopeCSharp {
public:
    static inline sl::Event<> OnCharacterDied;
};
