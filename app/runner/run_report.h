// The report of a headless run: the outcome of the level, when it was decided and shown, the timeline of
// what happened (shots, bullet time, scene loads, the decision and the screen), the stored totals and
// every preference at the end. Times are virtual seconds of real (unscaled) time from the moment the
// gameplay scene opened. Written the same way every time for the same run: same seed and script, same
// bytes.
// Depends on: the standard library only.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace sl::app {

struct TimelineEntry {
    double at = 0;
    std::string what;
};

struct RunReport {
    int level = 0;
    std::string outcome = "undecided";  // complete, fail or undecided
    std::string hint;
    int killCount = 0;
    int killTarget = 0;
    double decidedAt = -1;   // -1: not decided
    double endScreenAt = -1;
    bool bulletTime = false;
    std::vector<TimelineEntry> timeline;
    double timeScale = 1;
    int coins = 0, xp = 0, kills = 0;
    int levelsUnlocked = 0;
    int weapon = 0;  // the number of the weapon in the player's hands at the end (0: none, not in a level)
    std::vector<std::string> events;
    std::map<std::string, std::string> prefs;  // every key in the store, its value as JSON text

    void add(double at, std::string what) { timeline.push_back({at, std::move(what)}); }
    std::string toJson() const;
};

}  // namespace sl::app
