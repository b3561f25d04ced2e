/*
 * Maps the game's enumerations to the strings used for scene loading, the fail screen and the game
 * services. Hints and achievement ids sit in tables indexed by enumerator value, so their order
 * has to match the enumerations in the header.
 */
#include "game/constants.h"

std::string Constants::sceneName(SceneNameEnum scene) {
    switch (scene) {
        case SceneNameEnum::LoadingScene: return "LoadingScene";
        case SceneNameEnum::MenuScene: return "MenuScene";
        case SceneNameEnum::GamePlayScene: return "GamePlayScene";
        case SceneNameEnum::SplashScene: return "SplashScene";
    }
    // Reached only by a value cast from outside the enumeration. Without a default case, a
    // compiler can warn when a new scene has no name here.
    return {};
}

std::string Constants::LevelFailHintTexts(int failHint) {
    static const char* const texts[] = {
        "Game Over. Improve your skills",
        "You Failed the Mission, NO HEADSHOT. Traitor has survived",
        "You KILLED an Innocent Bystander",
        "You Killed the Wrong Guy!",
        "Too Slow. The Criminal has Escaped",
        "Too Slow. The Criminal has Escaped",
        "You cannot kill Police Officers!",
        "You wasted the Bullet!",
        "Watch out for the Sniper!",
        "Rescue The Hostage First!",
        "Too Slow. The Terrorist has Succeeded",
        "The Drone has captured your location. You are DOOMED",
        "You failed to make it look like an Accident",
    };
    // The limit is the last index of the thirteen texts and changes together with them. Causes 4
    // and 5 share a text but need an entry each, so that 6 still lands on the police hint.
    if (failHint < 0 || failHint > 12) return {};
    return texts[failHint];
}

std::string Constants::GetAchievementID(AchievementID achievement) {
    int i = static_cast<int>(achievement);
    if (i < 0 || i > 7) return {};
    static const char* const ids[] = {"sightline.achievement.first_kill", "sightline.achievement.first_headshot",
                                      "sightline.achievement.chapter1",   "sightline.achievement.chapter2",
                                      "sightline.achievement.chapter3",   "sightline.achievement.chapter4",
                                      "sightline.achievement.chapter5",   "sightline.achievement.chapter6"};
    return ids[i];
}

std::string Constants::GetLeaderBoardID() { return "sightline.leaderboard.kills"; }
