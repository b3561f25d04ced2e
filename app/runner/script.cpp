/*
 * Turns the JSON text of a scenario script into a Script of typed steps, or into one error
 * message. loadScript reads the file and hands its text to parseScript, which takes the steps in
 * order and lets each kind accept just its own keys. The helpers for numbers and target selectors
 * report bad input through Field::fail, and the code after each check relies on that call not
 * returning. A DocumentError raised anywhere below ends up in parseScript's catch, so callers test
 * `script` and read `error`.
 */
#include "app/runner/script.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/core/checked_json.h"

namespace sl::app {

using nlohmann::json;

namespace {

// Read in both directions: parseScript goes from word to kind, stepName from kind to word. A
// StepKind without a row here cannot be written in a script, and stepName gives "?" for it.
const std::pair<const char*, StepKind> kSteps[] = {
    {"start", StepKind::Start}, {"zoom", StepKind::Zoom},   {"look", StepKind::Look},   {"aim", StepKind::Aim},
    {"fire", StepKind::Fire},   {"pause", StepKind::Pause}, {"press", StepKind::Press}, {"wait", StepKind::Wait},
};

// Two of these are not plain roles to the target finder: CIVILIAN matches both the female and the
// male role, and SCENERY picks a point instead of an object. A role absent from this set is
// refused here, even if roleOf can return it.
const std::set<std::string> kRoles = {"CIVILIANFEMALE", "CIVILIANMALE", "CIVILIAN", "ENEMY",  "POLICE", "HOSTAGE",
                                      "TYRE",           "DRONE",        "EXPLOSIVE", "VEHICLE", "GUARD", "SNIPER", "SCENERY"};

// Bounds that keep a run finite: a run of an hour of virtual time, drags of a few screens.
constexpr double kMaxSeconds = 3600;
constexpr double kMaxDrag = 10000;
// A limit on the script's text, not on the level: index 7 with three live matches still parses,
// and findTarget then returns no target.
constexpr int kMaxIndex = 1000;
constexpr size_t kMaxWord = 64;

// The range applies to a value that is present; `fallback` is returned unchecked.
double number(const checked::Field& step, const char* key, double fallback, bool required, double lo, double hi) {
    if (!step.has(key)) {
        if (required) step.fail(std::string("\"") + key + "\" is missing");
        return fallback;
    }
    return step.member(key).number(lo, hi);
}

// Keys left out keep the TargetSelector defaults: nearest match, Body, and no filter on
// headshotOnly. With both a name and a role, findTarget looks up the name and then still requires
// the role to match.
TargetSelector selector(const checked::Field& t) {
    if (!t.isObject()) t.fail("\"target\" must be an object");
    t.allowOnly({"name", "role", "headshotOnly", "index", "part"});
    TargetSelector s;
    if (auto name = t.optional("name")) s.name = name->string(kMaxWord * 4);
    if (auto role = t.optional("role")) {
        // The string test must come first: get<std::string>() on another JSON type throws
        // nlohmann's own type error, which the catch for DocumentError does not handle.
        if (!role->isString() || !kRoles.count(role->json().get<std::string>()))
            role->fail("unknown target role " + checked::excerpt(role->json()));
        s.role = role->string(kMaxWord);
    }
    if (auto headshot = t.optional("headshotOnly")) s.headshotOnly = headshot->boolean();
    if (auto index = t.optional("index")) s.index = index->integer<int>(0, kMaxIndex);
    if (auto part = t.optional("part")) {
        if (!part->isString() || (part->json() != "Head" && part->json() != "Body"))
            part->fail("unknown target part " + checked::excerpt(part->json()) + " (Head or Body)");
        s.part = part->string(kMaxWord);
    }
    // Tests the values and not the keys, so {"name": ""} is refused as well.
    if (s.name.empty() && s.role.empty()) t.fail("the target needs a \"name\" or a \"role\"");
    return s;
}

}  // namespace

const char* stepName(StepKind kind) {
    for (const auto& [name, k] : kSteps)
        if (k == kind) return name;
    return "?";
}

ScriptParse parseScript(const std::string& text, const std::string& source) {
    ScriptParse result;
    try {
        const json doc = checked::parseText(text, source);
        const checked::Field root(doc, source);
        if (!root.isObject() || !root.has("steps") || !root.member("steps").isArray())
            root.fail("expected {\"steps\": [...], \"until\": seconds}");
        root.allowOnly({"steps", "until"});
        Script script;
        script.until = number(root, "until", 60, false, 0, kMaxSeconds);
        // The range in number() includes 0, so zero needs its own test. A missing key gives 60 and
        // never gets here.
        if (script.until <= 0) root.member("until").fail("must be above 0");
        const checked::Field steps = root.member("steps");
        for (size_t i = 0; i < steps.size(); ++i) {
            // Labels the step from 1, so a fault in steps[0] reads "step 1" after the source name.
            const checked::Field s(steps.at(i).json(), source + ": step " + std::to_string(i + 1));
            if (!s.isObject()) s.fail("each step is an object");
            if (!s.has("do")) s.fail("\"do\" is missing");
            if (!s.member("do").isString())
                s.member("do").fail("must be the name of a step, found " + checked::excerpt(s.member("do").json()));
            const std::string name = s.member("do").string(kMaxWord * 4);
            Step step;
            bool known = false;
            for (const auto& [n, k] : kSteps)
                if (name == n) {
                    step.kind = k;
                    known = true;
                }
            if (!known) s.fail("unknown step " + checked::excerpt(json(name)));
            // Gives a negative time its own message before number() applies the range; an "at"
            // that is not a number passes by and is left to number().
            if (s.has("at") && s.member("at").isNumber() && s.member("at").json().get<double>() < 0)
                s.member("at").fail("must not be negative");
            // Times need not ascend. A step at 2 after one at 5 is accepted, as the runner also
            // waits for the step before it.
            step.at = number(s, "at", 0, false, 0, kMaxSeconds);
            switch (step.kind) {
                case StepKind::Zoom:
                    s.allowOnly({"at", "do", "value"});
                    if (!s.has("value")) s.fail("\"value\" is missing");
                    step.value = s.member("value").number();
                    if (step.value < 0 || step.value > 1) s.member("value").fail("zoom \"value\" is 0 to 1");
                    break;
                case StepKind::Look:
                    s.allowOnly({"at", "do", "dx", "dy"});
                    // Both distances are optional, so {"do": "look", "dx": 200} drags sideways
                    // only.
                    step.dx = number(s, "dx", 0, false, -kMaxDrag, kMaxDrag);
                    step.dy = number(s, "dy", 0, false, -kMaxDrag, kMaxDrag);
                    break;
                case StepKind::Aim:
                    s.allowOnly({"at", "do", "target"});
                    if (!s.has("target")) s.fail("\"target\" is missing");
                    step.target = selector(s.member("target"));
                    break;
                case StepKind::Press:
                    s.allowOnly({"at", "do", "tag", "name"});
                    // The tag wins when both are strings. Either one lands in step.tag, because
                    // the runner's tapButton takes a tag or a name.
                    if (s.has("tag") && s.member("tag").isString()) step.tag = s.member("tag").string(kMaxWord * 4);
                    else if (s.has("name") && s.member("name").isString()) step.tag = s.member("name").string(kMaxWord * 4);
                    else s.fail("press needs a \"tag\" or a \"name\"");
                    break;
                default:
                    s.allowOnly({"at", "do"});
                    break;
            }
            script.steps.push_back(step);
        }
        // Set only after the last step has parsed, so an error never comes with half a script.
        result.script = std::move(script);
    } catch (const DocumentError& e) {
        result.error = e.what();
    }
    return result;
}

ScriptParse loadScript(const std::string& path) {
    // Binary mode keeps the platform from translating line ends before the parser sees them.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ScriptParse r;
        r.error = path + ": cannot read the script";
        return r;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parseScript(text.str(), path);
}

}  // namespace sl::app
