// A scenario script for the headless runner: timed steps that act through the player's own inputs.
//   {"steps": [{"at": 0.5, "do": "start"}, {"at": 1.0, "do": "zoom", "value": 1.0},
//              {"at": 2.0, "do": "aim", "target": {"role": "ENEMY", "part": "Head"}},
//              {"at": 2.0, "do": "fire"}, {"at": 9.0, "do": "press", "tag": "TAG_BTN_LVLEND_HOME"}],
//    "until": 40}
// Parsing checks everything up front: an unknown step, selector key or value is bad input, reported with
// the step's position and the offending word.
// Depends on: the standard library only.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sl::app {

enum class StepKind { Start, Zoom, Look, Aim, Fire, Pause, Press, Wait };

struct TargetSelector {
    std::string name;          // empty: any
    std::string role;          // empty: any; CIVILIANFEMALE, CIVILIANMALE, CIVILIAN, ENEMY, POLICE, HOSTAGE,
                               // TYRE, DRONE, EXPLOSIVE, GUARD, SNIPER, SCENERY
    std::optional<bool> headshotOnly;
    int index = 0;             // among the live matches, nearest first
    std::string part = "Body";  // Head or Body
};

struct Step {
    double at = 0;
    StepKind kind = StepKind::Wait;
    double value = 0;          // zoom: 0 to 1
    double dx = 0, dy = 0;     // look: pixels
    TargetSelector target;     // aim
    std::string tag;           // press: a tag or a name
};

struct Script {
    std::vector<Step> steps;
    double until = 60;
};

struct ScriptParse {
    std::optional<Script> script;
    std::string error;  // names the file, the step and the word at fault
};

ScriptParse parseScript(const std::string& text, const std::string& source);
ScriptParse loadScript(const std::string& path);
const char* stepName(StepKind kind);

}  // namespace sl::app
