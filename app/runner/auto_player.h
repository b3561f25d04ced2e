// The built-in player: wins a level through the same inputs a person uses. It reads the level's state only
// to choose what to shoot and when (the hostage taker first, then targets, with head shots where required,
// tyres, drones and explosives; never civilians or police; a moving target only when nothing else is in
// the line of fire), and acts only through pointer events: the objective's start button, look drags, the
// zoom slider and the fire button.
// Depends on: aim_controller.h, player_hands.h, target_finder.h, the game's gameplay and weapon code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/runner/aim_controller.h"
#include "app/runner/player_hands.h"
#include "app/runner/quarry_points.h"

class SliderController;
class WeaponList;

namespace sl {
class World;
}

namespace sl::app {

struct LevelResult {
    int level = 0;
    std::string outcome = "undecided";  // complete, fail, undecided
    std::string hint;
    int kills = 0;
    double virtualSeconds = 0;
    double wallSeconds = 0;
    // Wall time of the level's frames, each from one frame's start to the next's (the player's step and
    // the world's): percentiles in microseconds.
    double frameP50Micros = 0, frameP90Micros = 0, frameP99Micros = 0, frameMaxMicros = 0;
    std::string problem;  // why the player could not go on (a target out of every view limit), or ""
};

class AutoPlayer {
public:
    AutoPlayer(World& world, int level, double giveUpAfter = 240);
    ~AutoPlayer();
    AutoPlayer(const AutoPlayer&) = delete;
    AutoPlayer& operator=(const AutoPlayer&) = delete;

    void beforeFrame();
    bool finished() const { return finished_; }
    LevelResult result() const;

private:
    enum class Phase { Objective, Zoom, Hunt, Done };
    double now() const;
    bool chooseTarget(AimPoint& out);
    bool clearLineOfFire(const AimPoint& aim) const;
    bool fireReady() const;

    World& world_;
    int level_;
    double giveUpAfter_;
    PlayerHands hands_;
    AimController aim_;
    Phase phase_ = Phase::Objective;
    double origin_ = 0;
    double phaseSince_ = 0;
    double lastShot_ = -10;
    double endScreenAt_ = -1;
    bool complete_ = false;
    bool finished_ = false;
    ObjectRef current_;
    std::string problem_;
    double outOfReachSince_ = -1;
    uint64_t endToken_ = 0;
    // What is looked up every frame, kept while it stays in play (see found_in_play.h).
    mutable Ref<WeaponList> weaponList_;
    mutable ObjectRef fireButton_;
    Ref<SliderController> slider_;
    std::vector<CastEntry> cast_;  // this frame's cast, a buffer kept between frames
    QuarryPoints quarryPoints_;    // where each quarry is aimed at, its walks kept between frames
};

}  // namespace sl::app
