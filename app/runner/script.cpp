#include "app/runner/script.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace sl::app {

using nlohmann::json;

namespace {

const std::pair<const char*, StepKind> kSteps[] = {
    {"start", StepKind::Start}, {"zoom", StepKind::Zoom},   {"look", StepKind::Look},   {"aim", StepKind::Aim},
    {"fire", StepKind::Fire},   {"pause", StepKind::Pause}, {"press", StepKind::Press}, {"wait", StepKind::Wait},
};

const std::set<std::string> kRoles = {"CIVILIANFEMALE", "CIVILIANMALE", "CIVILIAN", "ENEMY",  "POLICE", "HOSTAGE",
                                      "TYRE",           "DRONE",        "EXPLOSIVE", "VEHICLE", "GUARD", "SNIPER", "SCENERY"};

struct Bad : std::runtime_error {
    using std::runtime_error::runtime_error;
};

double number(const json& step, const char* key, const std::string& where, double fallback, bool required) {
    if (!step.contains(key)) {
        if (required) throw Bad(where + ": \"" + key + "\" is missing");
        return fallback;
    }
    if (!step[key].is_number()) throw Bad(where + ": \"" + key + "\" must be a number");
    return step[key].get<double>();
}

void allowOnly(const json& object, std::initializer_list<const char*> keys, const std::string& where) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (const char* k : keys) known = known || it.key() == k;
        if (!known) throw Bad(where + ": unknown key \"" + it.key() + "\"");
    }
}

TargetSelector selector(const json& t, const std::string& where) {
    if (!t.is_object()) throw Bad(where + ": \"target\" must be an object");
    allowOnly(t, {"name", "role", "headshotOnly", "index", "part"}, where + " target");
    TargetSelector s;
    if (t.contains("name")) {
        if (!t["name"].is_string()) throw Bad(where + ": target \"name\" must be a string");
        s.name = t["name"].get<std::string>();
    }
    if (t.contains("role")) {
        if (!t["role"].is_string() || !kRoles.count(t["role"].get<std::string>()))
            throw Bad(where + ": unknown target role " + t["role"].dump());
        s.role = t["role"].get<std::string>();
    }
    if (t.contains("headshotOnly")) {
        if (!t["headshotOnly"].is_boolean()) throw Bad(where + ": target \"headshotOnly\" must be true or false");
        s.headshotOnly = t["headshotOnly"].get<bool>();
    }
    if (t.contains("index")) {
        if (!t["index"].is_number_integer() || t["index"].get<int>() < 0)
            throw Bad(where + ": target \"index\" must be a whole number from 0");
        s.index = t["index"].get<int>();
    }
    if (t.contains("part")) {
        if (!t["part"].is_string() || (t["part"] != "Head" && t["part"] != "Body"))
            throw Bad(where + ": unknown target part " + t["part"].dump() + " (Head or Body)");
        s.part = t["part"].get<std::string>();
    }
    if (s.name.empty() && s.role.empty()) throw Bad(where + ": the target needs a \"name\" or a \"role\"");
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
        json doc;
        try {
            doc = json::parse(text);
        } catch (const json::parse_error& e) {
            throw Bad(source + ": not valid JSON (" + e.what() + ")");
        }
        if (!doc.is_object() || !doc.contains("steps") || !doc["steps"].is_array())
            throw Bad(source + ": expected {\"steps\": [...], \"until\": seconds}");
        allowOnly(doc, {"steps", "until"}, source);
        Script script;
        script.until = number(doc, "until", source, 60, false);
        if (script.until <= 0) throw Bad(source + ": \"until\" must be above 0");
        for (size_t i = 0; i < doc["steps"].size(); ++i) {
            const json& s = doc["steps"][i];
            const std::string where = source + ": step " + std::to_string(i + 1);
            if (!s.is_object()) throw Bad(where + ": each step is an object");
            if (!s.contains("do") || !s["do"].is_string()) throw Bad(where + ": \"do\" is missing");
            const std::string name = s["do"].get<std::string>();
            Step step;
            bool known = false;
            for (const auto& [n, k] : kSteps)
                if (name == n) {
                    step.kind = k;
                    known = true;
                }
            if (!known) throw Bad(where + ": unknown step \"" + name + "\"");
            step.at = number(s, "at", where, 0, false);
            if (step.at < 0) throw Bad(where + ": \"at\" must not be negative");
            switch (step.kind) {
                case StepKind::Zoom:
                    allowOnly(s, {"at", "do", "value"}, where);
                    step.value = number(s, "value", where, 0, true);
                    if (step.value < 0 || step.value > 1) throw Bad(where + ": zoom \"value\" is 0 to 1");
                    break;
                case StepKind::Look:
                    allowOnly(s, {"at", "do", "dx", "dy"}, where);
                    step.dx = number(s, "dx", where, 0, false);
                    step.dy = number(s, "dy", where, 0, false);
                    break;
                case StepKind::Aim:
                    allowOnly(s, {"at", "do", "target"}, where);
                    if (!s.contains("target")) throw Bad(where + ": \"target\" is missing");
                    step.target = selector(s["target"], where);
                    break;
                case StepKind::Press:
                    allowOnly(s, {"at", "do", "tag", "name"}, where);
                    if (s.contains("tag") && s["tag"].is_string()) step.tag = s["tag"].get<std::string>();
                    else if (s.contains("name") && s["name"].is_string()) step.tag = s["name"].get<std::string>();
                    else throw Bad(where + ": press needs a \"tag\" or a \"name\"");
                    break;
                default:
                    allowOnly(s, {"at", "do"}, where);
                    break;
            }
            script.steps.push_back(step);
        }
        result.script = std::move(script);
    } catch (const Bad& e) {
        result.error = e.what();
    }
    return result;
}

ScriptParse loadScript(const std::string& path) {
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
