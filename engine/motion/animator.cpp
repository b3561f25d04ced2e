/*
 * Keeps named flags in a list searched from the front and turns a flag's change to true into
 * cross-fades on the same object's Animation. setBool() stores the value first, then walks the
 * bindings. Values read from a document go straight into the list, so they start no fade.
 */
#include "engine/motion/animator.h"

#include <nlohmann/json.hpp>

#include "engine/motion/animation.h"

namespace sl {

SL_DEFINE_COMPONENT(Animator, Component) {
    t.field("bindings", &Animator::bindings);
    t.field("parameters", &Animator::parameters_);
}

bool Animator::getBool(std::string_view name) const {
    for (const auto& [key, value] : parameters_.values)
        if (key == name) return value;
    return false;
}

void Animator::setBool(std::string_view name, bool value) {
    // Stays true for a name not in the list yet, so a first setBool("Walk", true) fades while a
    // repeat of it does nothing.
    bool changed = true;
    bool found = false;
    for (auto& [key, current] : parameters_.values)
        if (key == name) {
            changed = current != value;
            current = value;
            found = true;
            break;
        }
    if (!found) parameters_.values.emplace_back(std::string(name), value);
    if (!changed || !value || !isActiveAndEnabled()) return;
    for (const AnimatorBinding& b : bindings)
        if (b.parameter == name)
            if (Animation* animation = getComponent<Animation>()) animation->crossFade(b.clip, b.fade);
}

void FieldTraits<AnimatorBinding>::read(const FieldReader& r, AnimatorBinding& v, LoadContext&) {
    if (!r.isObject()) r.fail("a binding is {\"parameter\", \"clip\", \"fade\"}");
    v.parameter = r.member("parameter").asString();
    v.clip = r.member("clip").asString();
    // Without "fade", v keeps the value it came with, 0.25 in a fresh binding.
    if (r.has("fade")) v.fade = r.member("fade").asFloat();
}

void FieldTraits<AnimatorParameters>::read(const FieldReader& r, AnimatorParameters& v, LoadContext&) {
    if (!r.isObject()) r.fail("expected {\"name\": true or false, ...}");
    v.values.clear();
    for (auto it = r.json().begin(); it != r.json().end(); ++it)
        v.values.emplace_back(it.key(), r.member(it.key()).asBool());
}

}  // namespace sl
