/*
 * Turns the collected report into indented JSON. ordered_json keeps the keys in the order they are
 * set here, so reordering these lines changes the output.
 */
#include "app/runner/run_report.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace sl::app {

namespace {
// Millisecond resolution keeps reports readable; the runs themselves are exact.
double rounded(double t) { return std::round(t * 1000.0) / 1000.0; }
}  // namespace

std::string RunReport::toJson() const {
    nlohmann::ordered_json j;
    j["level"] = level;
    j["outcome"] = outcome;
    j["hint"] = hint;
    j["killCount"] = killCount;
    j["killTarget"] = killTarget;
    j["decidedAt"] = decidedAt < 0 ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(rounded(decidedAt));
    j["endScreenAt"] = endScreenAt < 0 ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(rounded(endScreenAt));
    j["bulletTime"] = bulletTime;
    // The reference is finished with before the next key is added, because ordered_json keeps its
    // members in a vector and adding one may move them.
    auto& t = j["timeline"] = nlohmann::ordered_json::array();
    for (const TimelineEntry& e : timeline) t.push_back({{"at", rounded(e.at)}, {"what", e.what}});
    j["timeScale"] = timeScale;
    j["totals"] = {{"coins", coins}, {"xp", xp}, {"kills", kills}};
    j["levelsUnlocked"] = levelsUnlocked;
    j["weapon"] = weapon;
    j["events"] = events;
    auto& p = j["prefs"] = nlohmann::ordered_json::object();
    // Each value must already be valid JSON text, or parse throws; parsing keeps 3 a number
    // instead of "3".
    for (const auto& [key, value] : prefs) p[key] = nlohmann::ordered_json::parse(value);
    return j.dump(2) + "\n";
}

}  // namespace sl::app
