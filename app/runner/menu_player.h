// Autoplay as a launch plays: from the splash scene through the loading scene, the main menu, the store
// (buying and equipping each level's recommended weapon as soon as the coins allow), level selection and
// the level-end screens, in one process, with the progress stored between levels. Inside a level the
// AutoPlayer plays. Only button presses and the player's own inputs.
// Depends on: auto_player.h, player_hands.h.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/runner/auto_player.h"
#include "app/runner/frame_times.h"
#include "app/runner/player_hands.h"

namespace sl {
class World;
}

namespace sl::app {

class MenuPlayer {
public:
    // Plays levels `first` to `last`, stopping before the first level still marked as a placeholder
    // (`playable(level)` says which are authored).
    MenuPlayer(World& world, int first, int last, std::vector<bool> playable);
    ~MenuPlayer();
    MenuPlayer(const MenuPlayer&) = delete;
    MenuPlayer& operator=(const MenuPlayer&) = delete;

    // Call once before each world step: a level's wall time runs from one call to the next, so it holds
    // the world's frame as well as the player's step.
    void beforeFrame();
    bool finished() const { return finished_; }
    const std::vector<LevelResult>& results() const { return results_; }
    // Set when the player could not go on (no progress for a long while: no level opened, no scene or
    // screen changed): why.
    const std::string& problem() const { return problem_; }
    // Called for each level as it ends, for the progress line.
    std::function<void(const LevelResult&)> levelEnded;

private:
    bool press(const std::string& tagOrName);
    void inMenu();
    bool chooseCard();
    void inLevel();
    bool wantsWeapon(int& index) const;
    // Marks progress when the buttons on show differ from the last frame's.
    void noticeScreen();
    void progressed();

    World& world_;
    int next_;
    int last_;
    std::vector<bool> playable_;
    PlayerHands hands_;
    std::unique_ptr<AutoPlayer> level_;
    std::vector<LevelResult> results_;
    double lastProgress_ = 0;  // virtual real time of the last progress
    uint64_t screen_ = 0;       // what the buttons on show were, as a hash
    std::string lastPressed_;
    FrameTimes levelFrames_;
    std::chrono::steady_clock::time_point frameStart_{};
    bool frameInLevel_ = false;  // the frame begun by the last beforeFrame plays a level
    bool finished_ = false;
    std::string problem_;
    std::string lastScene_;
    bool cardChosen_ = false;
    bool levelOpened_ = false;  // the gameplay scene opened and its level has not been played yet
};

}  // namespace sl::app
