/*
 * Holds the list of input bindings: builds the default set, edits it and extends it from JSON
 * text. Each successful edit goes through changed(), which gives the map a new version; Input
 * compares that version to know when its resolved names are out of date. Several bindings may
 * share one name, and their order in the list is the order in which Input visits them. The tables
 * and helpers at the top turn text into buttons and axes and preset the common kinds of binding.
 */
#include "engine/ui/input_map.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <nlohmann/json.hpp>

namespace sl {
namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// This table and the two below are indexed by enum value, since indexOf results are cast straight
// to the enum; keep their order in step with input_codes.h.
constexpr std::array<std::string_view, static_cast<size_t>(MouseButton::Count)> kMouseNames = {"left", "right",
                                                                                                "middle"};
constexpr std::array<std::string_view, static_cast<size_t>(PadButton::Count)> kPadButtonNames = {
    "a",          "b",           "x",            "y",      "back",     "guide",    "start",    "leftStick",
    "rightStick", "leftShoulder", "rightShoulder", "dpadUp", "dpadDown", "dpadLeft", "dpadRight"};
constexpr std::array<std::string_view, static_cast<size_t>(PadAxis::Count)> kPadAxisNames = {
    "leftX", "leftY", "rightX", "rightY", "leftTrigger", "rightTrigger"};

// Gives the position of the first match ignoring case, or -1, which callers must check before
// casting to an enum.
template <size_t N>
int indexOf(const std::array<std::string_view, N>& names, std::string_view name) {
    for (size_t i = 0; i < N; ++i)
        if (sameIgnoringCase(names[i], name)) return static_cast<int>(i);
    return -1;
}

// substr shortens the count to what is there, so a string shorter than the prefix simply compares
// unequal.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

InputBinding buttons(std::string name, std::vector<InputButton> positive) {
    InputBinding b;
    b.name = std::move(name);
    b.positive = std::move(positive);
    b.sensitivity = 1000.f;  // a button read as an axis jumps to its value
    b.gravity = 1000.f;
    return b;
}

// Sensitivity and gravity stay at the InputBinding defaults, so these axes ramp at that rate; snap
// makes a reversal start from 0.
InputBinding keyAxis(std::string name, std::vector<InputButton> negative, std::vector<InputButton> positive) {
    InputBinding b;
    b.name = std::move(name);
    b.negative = std::move(negative);
    b.positive = std::move(positive);
    b.snap = true;
    return b;
}

// The axis argument matters only for AnalogSource::Pad; Input ignores padAxis for the mouse
// sources.
InputBinding analog(std::string name, AnalogSource source, float sensitivity, float dead = 0.f,
                    PadAxis axis = PadAxis::LeftX) {
    InputBinding b;
    b.name = std::move(name);
    b.analog = source;
    b.padAxis = axis;
    b.sensitivity = sensitivity;
    b.dead = dead;
    return b;
}

}  // namespace

// The prefix picks the device: "left" is the arrow key, "mouse.left" the mouse button and "pad.a"
// a controller button. Prefixes are case-sensitive, the rest is not. An unknown name gives an
// empty InputButton, which loadJson reports as an error.
InputButton InputButton::fromName(std::string_view name) {
    if (startsWith(name, "mouse.")) {
        const int i = indexOf(kMouseNames, name.substr(6));
        return i < 0 ? InputButton{} : InputButton::of(static_cast<MouseButton>(i));
    }
    if (startsWith(name, "pad.")) {
        const int i = indexOf(kPadButtonNames, name.substr(4));
        return i < 0 ? InputButton{} : InputButton::of(static_cast<PadButton>(i));
    }
    const Key k = keyFromName(name);
    return k == Key::None ? InputButton{} : InputButton::of(k);
}

InputMap InputMap::defaults() {
    using K = Key;
    using P = PadButton;
    auto key = [](K k) { return InputButton::of(k); };
    auto pad = [](P b) { return InputButton::of(b); };
    InputMap m;
    m.add(buttons("Fire", {key(K::Space), key(K::LeftControl), pad(P::RightShoulder)}));
    m.add(buttons("Reload", {key(K::R), pad(P::X)}));
    m.add(buttons("Zoom", {InputButton::of(MouseButton::Right), pad(P::LeftShoulder)}));
    m.add(buttons("Submit", {key(K::Return), pad(P::A)}));
    m.add(buttons("Cancel", {key(K::Escape), pad(P::B)}));
    // Escape is also bound to Cancel, so one press reads as pressed under both names.
    m.add(buttons("Pause", {key(K::Escape), key(K::P), pad(P::Start)}));
    m.add(buttons("Jump", {pad(P::A)}));  // Space fires
    // Horizontal and Vertical each have a key binding and a stick binding; Input::axis uses
    // whichever is further from 0.
    m.add(keyAxis("Horizontal", {key(K::A), key(K::Left)}, {key(K::D), key(K::Right)}));
    m.add(analog("Horizontal", AnalogSource::Pad, 1.f, 0.19f, PadAxis::LeftX));
    m.add(keyAxis("Vertical", {key(K::S), key(K::Down)}, {key(K::W), key(K::Up)}));
    m.add(analog("Vertical", AnalogSource::Pad, 1.f, 0.19f, PadAxis::LeftY));
    // Mouse motion is in pixels per frame and is not limited to 1: moving 20 pixels gives 20 * 0.1
    // = 2.
    m.add(analog("Mouse X", AnalogSource::MouseX, 0.1f));
    m.add(analog("Mouse Y", AnalogSource::MouseY, 0.1f));
    m.add(analog("Mouse Scroll Wheel", AnalogSource::MouseWheel, 0.1f));
    return m;
}

void InputMap::changed() {
    static uint64_t changes = 0;  // process-wide, so two maps never share a version
    version_ = ++changes;
}

void InputMap::add(InputBinding binding) {
    bindings_.push_back(std::move(binding));
    changed();
}

// Removes all bindings with exactly this name, case included, so removing "Horizontal" takes the
// keys and the stick together. The version changes even when nothing matched.
void InputMap::remove(std::string_view name) {
    std::erase_if(bindings_, [name](const InputBinding& b) { return b.name == name; });
    changed();
}

bool InputMap::has(std::string_view name) const {
    return std::any_of(bindings_.begin(), bindings_.end(), [name](const InputBinding& b) { return b.name == name; });
}

// Appends to the existing bindings and does not replace those of the same name; call remove()
// first for that. Entries are collected in a separate list, so an error in any of them returns
// false with a message and leaves the map as it was.
bool InputMap::loadJson(std::string_view text, std::string& error) {
    // With exceptions turned off, malformed text gives a discarded value, which is tested first
    // below.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("bindings") || !doc["bindings"].is_array()) {
        error = "input settings: expected {\"bindings\": [...]}";
        return false;
    }
    std::vector<InputBinding> added;
    for (size_t i = 0; i < doc["bindings"].size(); ++i) {
        const nlohmann::json& e = doc["bindings"][i];
        const std::string where = "input settings: binding " + std::to_string(i);
        // The checks run in this order because a const json object must not be indexed with a key
        // it lacks.
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) {
            error = where + ": needs a \"name\"";
            return false;
        }
        InputBinding b;
        b.name = e["name"].get<std::string>();
        const bool hasButtons = e.contains("positive") || e.contains("negative");
        // These are presets that the entry's own numbers can override further down. With only
        // "positive" the value jumps like a button; with "negative" present it ramps and snaps
        // like a key axis.
        if (hasButtons && !e.contains("negative")) b.sensitivity = b.gravity = 1000.f;  // a plain button
        if (hasButtons && e.contains("negative")) b.snap = true;
        for (const char* side : {"positive", "negative"}) {
            if (!e.contains(side)) continue;
            if (!e[side].is_array()) {
                error = where + " (" + b.name + "): \"" + side + "\" is a list of button names";
                return false;
            }
            for (const auto& n : e[side]) {
                // An entry that is not a string becomes an empty button, so it takes the same
                // error path as an unknown name.
                const InputButton button = n.is_string() ? InputButton::fromName(n.get<std::string>()) : InputButton{};
                if (button.device == InputDevice::None) {
                    error = where + " (" + b.name + "): unknown button " + n.dump();
                    return false;
                }
                (std::string_view(side) == "positive" ? b.positive : b.negative).push_back(button);
            }
        }
        if (e.contains("analog")) {
            const std::string a = e["analog"].is_string() ? e["analog"].get<std::string>() : "";
            if (sameIgnoringCase(a, "mouseX")) b.analog = AnalogSource::MouseX;
            else if (sameIgnoringCase(a, "mouseY")) b.analog = AnalogSource::MouseY;
            else if (sameIgnoringCase(a, "mouseWheel")) b.analog = AnalogSource::MouseWheel;
            else if (startsWith(a, "pad.") && indexOf(kPadAxisNames, std::string_view(a).substr(4)) >= 0) {
                b.analog = AnalogSource::Pad;
                b.padAxis = static_cast<PadAxis>(indexOf(kPadAxisNames, std::string_view(a).substr(4)));
            } else {
                error = where + " (" + b.name + "): unknown analog source " + e["analog"].dump();
                return false;
            }
            // Replaces the button preset, since a sensitivity of 1000 would multiply the analog
            // value. An entry with both buttons and an analog source reads as an axis from the
            // analog source, while its buttons still answer the button queries.
            b.sensitivity = 1.f;
            b.dead = 0.f;
        }
        if (!hasButtons && b.analog == AnalogSource::None) {
            error = where + " (" + b.name + "): needs buttons or an analog source";
            return false;
        }
        // An absent key is fine and keeps the preset; false means the key is there with the wrong
        // type.
        auto number = [&](const char* key, float& out) {
            if (!e.contains(key)) return true;
            if (!e[key].is_number()) return false;
            out = e[key].get<float>();
            return true;
        };
        auto flag = [&](const char* key, bool& out) {
            if (!e.contains(key)) return true;
            if (!e[key].is_boolean()) return false;
            out = e[key].get<bool>();
            return true;
        };
        // Has to follow the presets above so that explicit settings win: a plain button with
        // "sensitivity": 3 ends with sensitivity 3 and gravity 1000.
        if (!number("sensitivity", b.sensitivity) || !number("gravity", b.gravity) || !number("dead", b.dead) ||
            !flag("snap", b.snap) || !flag("invert", b.invert)) {
            error = where + " (" + b.name + "): sensitivity, gravity and dead are numbers; snap and invert are bools";
            return false;
        }
        added.push_back(std::move(b));
    }
    // Reached only when all entries were valid; they keep their order from the text, after the
    // existing bindings.
    for (auto& b : added) bindings_.push_back(std::move(b));
    changed();
    return true;
}

}  // namespace sl
