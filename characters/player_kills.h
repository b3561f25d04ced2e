// The player's kills as the HUD hears of them: raised once per death caused by a shot of the player's,
// with whether the killing shot met the head. Scripted characters and armed NPCs both raise it.
// Depends on: engine/core/event.h.
#pragma once

#include "engine/core/event.h"

struct PlayerKills {
    static inline sl::Event<bool> OnPlayerKill;  // headShot
};
