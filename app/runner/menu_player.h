// Autoplay as a launch plays: from the splash scene through the loading scene, the main menu, the store
// (buying and equipping each level's recommended weapon as soon as the coins allow), level selection and
// the level-end screens, in one process, with the progress stored between levels. Inside a level the
// AutoPlayer plays. Only button presses and the player's own inputs.
// Depends on: auto_player.h, player_hands.h.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/runner/auto_player.h"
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

    void beforeFrame();
    bool finished() const { return finished_; }
    const std::vector<LevelResult>& results() const { return results_; }
    // Set when the player could not go on (a button that never came): why.
    const std::string& problem() const { return problem_; }
    // Called for each level as it ends, for the progress line.
    std::function<void(const LevelResult&)> levelEnded;

private:
    bool press(const std::string& tagOrName);
    void inMenu();
    void inLevel();
    bool wantsWeapon(int& index) const;

    World& world_;
    int next_;
    int last_;
    std::vector<bool> playable_;
    PlayerHands hands_;
    std::unique_ptr<AutoPlayer> level_;
    std::vector<LevelResult> results_;
    double waitingSince_ = 0;
    double levelWall_ = 0;
    bool finished_ = false;
    std::string problem_;
    std::string lastScene_;
    bool cardChosen_ = false;
};

}  // namespace sl::app
