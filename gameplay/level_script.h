// The script of one level, on the level's object: its characters, path movers and flags (day or night,
// hostage level, starts alerted), its kill count, and the calls that start the level and alert everyone
// after a shot, and the freeze of the level when bullet time begins.
// Depends on: engine/motion/path_mover.h, characters/character_behaviour.h.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/motion/path_mover.h"
#include "gameplay/rotate.h"

class AI;

class LevelScript : public sl::Component {
    SL_COMPONENT(LevelScript, sl::Component)
public:
    std::vector<sl::ObjectRef> _characters;
    std::vector<sl::Ref<sl::PathMover>> _sMs;
    std::vector<sl::Ref<AI>> _AICharacters;  // the level's armed NPCs
    std::vector<sl::Ref<Rotate>> _rotation;  // rotating props that bullet time stops
    int killCount = 0;
    bool isDay = true;
    bool isHostageLevel = false;
    bool isAlerted = false;
    bool isSlowMotion = false;
    bool isSighted = false;

    // The player accepted the objective: characters and path movers start; the armed NPCs take their
    // routes and are set up again (ranges of 1000 when the level starts with the player sighted).
    void startGame();
    // A shot was heard (2 s after each shot): the characters are alerted and the armed NPCs' ranges grow to
    // 1000; nothing once bullet time has begun.
    void alertAllcharacters();
    // Bullet time begins: from now on no alert reaches anyone; every live, enabled character slows to a
    // standstill (its clip nearly stopped, its path paused, its routines stopped) and every enabled path
    // mover of the level pauses, every armed NPC stands watch where it is and every rotating prop stops.
    // Nothing undoes it: the level ends after the bullet-time kill.
    void SlowDownEnvironment();
    // Stops every enabled path mover of the level (for editor bindings).
    void stopsMs();

private:
    // The characters being alerted: a copy (an alert may change the list), kept so an alert after each
    // shot allocates nothing once the first has sized it.
    std::vector<sl::ObjectRef> alerting_;
    bool alertingInUse_ = false;
};
