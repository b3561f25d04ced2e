// Keys, tags and enumerations every part of the game shares: the preference keys, the UI button tags
// (each tag's value is its own name, so one click handler per screen can tell its buttons apart), the
// scene names, the fail causes with their hint texts, and the achievement ids.
// Depends on: the standard library only.
#pragma once

#include <string>

class Constants {
public:
    enum class SceneNameEnum { LoadingScene = 0, MenuScene = 1, GamePlayScene = 2, SplashScene = 3 };
    enum class LevelFailHintEnum {
        PLAYER_DEATH = 0,
        HEADSHOT = 1,
        INNOCENTKILL = 2,
        WRONG_GUY = 3,
        CRIMINAL_ESCAPED = 4,
        CRIMINAL_CAR_ESCAPED = 5,
        POLICE_KILL = 6,
        WASTED_BULLET = 7,
        SNIPER_DEATH = 8,
        RESCUE_HOSTAGE_FIRST = 9,
        WORK_DONE = 10,
        DRONE_CAUGHT = 11,
        EXPLODED_KILL = 12,
    };
    enum class AchievementID {
        FirstKill = 0,
        FirstHeadShot = 1,
        ClearChapter1 = 2,
        ClearChapter2 = 3,
        ClearChapter3 = 4,
        ClearChapter4 = 5,
        ClearChapter5 = 6,
        ClearChapter6 = 7,
    };

    // Preference keys.
    static inline const std::string coins = "Coins";
    static inline const std::string xp = "XP";
    static inline const std::string kills = "Kills";
    static inline const std::string quality = "Quality";
    static inline const std::string sound = "Sound";
    static inline const std::string music = "Music";
    static inline const std::string rateUs = "RateUs";
    static inline const std::string rateCount = "RateCount";
    static inline const std::string levelsUnlocked = "LevelsUnlocked";
    // The misspelling is the stored key: saves made so far use it.
    static inline const std::string KEY_EQUIPED_WEAPON = "equiepdWeapon";
    static inline const std::string KEY_WEAPON_PURCHASED = "KEY_WEAPON_PURCHASED";
    static inline const std::string KEY_UPGRADE_INDEX_WEAPON = "KEY_UPGRADE_INDEX_WEAPON";
    // Keys used by single components under their own names.
    static inline const std::string KEY_ONE_TIME_TUTORIAL = "onetimegameplaytutorial";
    static inline const std::string KEY_USER_HAS_REVIEWED = "userhasreviewed";
    static inline const std::string KEY_CONSENT_ACCEPTED = "ConsentAccepted";
    static inline const std::string KEY_CURRENT_LEVEL = "CurrentLevel";
    // Declared names under which nothing is stored.
    static inline const std::string gun = "Gun";
    static inline const std::string chapterUnlocked = "ChapterUnlocked";
    static inline const std::string firstKill = "FirstKill";
    static inline const std::string firstHeadshot = "FirstHeadshot";
    static inline const std::string showAdLevelFailComplete = "ShowAdLevelFailComplete";
    static inline const std::string showAdLevelPause = "ShowAdLevelPause";

    // UI button tags.
    static inline const std::string TAG_BTN_MMPLAY = "TAG_BTN_MMPLAY";
    static inline const std::string TAG_BTN_MMSTORE = "TAG_BTN_MMSTORE";
    static inline const std::string TAG_BTN_MMABOUTUS = "TAG_BTN_MMABOUTUS";
    static inline const std::string TAG_BTN_ABOUTUS_BACK = "TAG_BTN_ABOUTUS_BACK";
    static inline const std::string TAG_BTN_LSBACK = "TAG_BTN_LSBACK";
    static inline const std::string TAG_BTN_LSPlAY = "TAG_BTN_LSPlAY";
    static inline const std::string TAG_BTN_STBACK = "TAG_BTN_STBACK";
    static inline const std::string TAG_BTN_STORE_PREV_WEPN = "TAG_BTN_STORE_PREV_WEPN";
    static inline const std::string TAG_BTN_STORE_NEXT_WEPN = "TAG_BTN_STORE_NEXT_WEPN";
    static inline const std::string TAG_BTN_LVLEND_NEXT = "TAG_BTN_LVLEND_NEXT";
    static inline const std::string TAG_BTN_LVLEND_HOME = "TAG_BTN_LVLEND_HOME";
    static inline const std::string TAG_BTN_LVLEND_RETRY = "TAG_BTN_LVLEND_RETRY";
    static inline const std::string TAG_BTN_OBJECTIVE_START = "TAG_BTN_OBJECTIVE_START";
    static inline const std::string TAG_BTN_PAUSE_RESUME = "TAG_BTN_PAUSE_RESUME";
    static inline const std::string TAG_BTN_PAUSE_RESTART = "TAG_BTN_PAUSE_RESTART";
    static inline const std::string TAG_BTN_PAUSE_HOME = "TAG_BTN_PAUSE_HOME";

    // The scene loaded for a member; the empty name for a value outside the enumeration.
    static std::string sceneName(SceneNameEnum scene);
    // The fail screen's hint for a cause; the empty text outside 0..12.
    static std::string LevelFailHintTexts(int failHint);
    // Game-service ids: opaque strings; empty outside the enumeration.
    static std::string GetAchievementID(AchievementID achievement);
    static std::string GetLeaderBoardID();
};
