// The script of one level, on the level's object: its characters, path movers and flags (day or night,
// hostage level, starts alerted), its kill count, and the calls that start the level and alert everyone
// after a shot.
// Depends on: engine/motion/path_mover.h, characters/character_behaviour.h.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/motion/path_mover.h"

class LevelScript : public sl::Component {
    SL_COMPONENT(LevelScript, sl::Component)
public:
    std::vector<sl::ObjectRef> _characters;
    std::vector<sl::Ref<sl::PathMover>> _sMs;
    int killCount = 0;
    bool isDay = true;
    bool isHostageLevel = false;
    bool isAlerted = false;
    bool isSlowMotion = false;
    bool isSighted = false;

    // The player accepted the objective: characters and path movers start.
    void startGame();
    // A shot was heard (2 s after each shot); nothing once bullet time has begun.
    void alertAllcharacters();
};
