// Plays a scenario script through the player's own inputs and writes what happened into a report.
// Before each frame it moves the script on (each step starts at its time or when the step before it is
// done, whichever is later) and feeds this frame's pointer events; after each frame it reads what the level
// shows. `aim` is a closed loop of look-area drags that brings the camera's centre ray onto the target's
// part and keeps it there until the next step begins.
// Exit codes: 0 the script ran (whatever the outcome), 3 an aim that the view limits cannot reach or a
// press whose button never appears, 1 an internal error.
// Depends on: script.h, run_report.h, player_hands.h, target_finder.h, the game's gameplay and weapon code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/runner/aim_controller.h"
#include "app/runner/player_hands.h"
#include "app/runner/run_report.h"
#include "app/runner/script.h"
#include "app/runner/target_finder.h"

namespace sl {
class World;
}

namespace sl::app {

class ScenarioRunner {
public:
    // `level` is the level played (-1 for a run that starts from a named scene; times then count from the
    // start of the run instead of the opening of the gameplay scene).
    ScenarioRunner(World& world, Script script, int level);
    ~ScenarioRunner();
    ScenarioRunner(const ScenarioRunner&) = delete;
    ScenarioRunner& operator=(const ScenarioRunner&) = delete;

    void beforeFrame();
    void afterFrame();
    bool finished() const { return finished_; }
    int exitCode() const { return exitCode_; }
    const std::string& message() const { return message_; }
    // The report as it stands (the totals and preferences are read now).
    RunReport report() const;

    // Seconds of virtual real time since the gameplay scene opened (or the run began).
    double now() const;

private:
    bool beginStep(const Step& step);
    bool tickStep(const Step& step);
    bool tickAim(const TargetSelector& target, bool keepOnly);
    bool tapButton(const std::string& tagOrName);
    void fail(int code, std::string message);

    World& world_;
    Script script_;
    int level_;
    PlayerHands hands_;
    RunReport report_;
    double origin_ = 0;
    bool originSet_ = false;
    size_t next_ = 0;
    bool stepActive_ = false;
    bool aimHolding_ = false;
    TargetSelector heldAim_;
    AimController aim_;
    double stepBeganAt_ = 0;
    int attempts_ = 0;
    bool finished_ = false;
    int exitCode_ = 0;
    std::string message_;
    std::vector<uint64_t> tokens_;
};

}  // namespace sl::app
