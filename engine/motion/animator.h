// Named bool parameters for characters animated by states rather than by clips played in code
// ("Idle", "Walk", "Run", "Attacking"). A tiny state holder: setBool / getBool, nothing more, unless
// bindings are given; then a parameter that turns true cross-fades its clip on the Animation of the same
// object (when there is one and this component is active and enabled).
//
// Document fields: "bindings": [{"parameter": "Walk", "clip": "walk", "fade": 0.25}], "parameters":
// {"Idle": true} (initial values). Methods by name: none.
// Depends on: engine/core/component.h, animation.h (for bindings).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"

namespace sl {

struct AnimatorBinding {
    std::string parameter;
    std::string clip;
    float fade = 0.25f;
};

struct AnimatorParameters {
    std::vector<std::pair<std::string, bool>> values;
};

class Animator : public Component {
    SL_COMPONENT(Animator, Component)

public:
    std::vector<AnimatorBinding> bindings;

    // An unknown parameter reads false; setting one makes it.
    bool getBool(std::string_view name) const;
    void setBool(std::string_view name, bool value);
    size_t parameterCount() const { return parameters_.values.size(); }

private:
    AnimatorParameters parameters_;
};

template <>
struct FieldTraits<AnimatorBinding> {
    static void read(const FieldReader& r, AnimatorBinding& v, LoadContext&);
    static void remap(AnimatorBinding&, const RemapTable&) {}
};

template <>
struct FieldTraits<AnimatorParameters> {
    static void read(const FieldReader& r, AnimatorParameters& v, LoadContext&);
    static void remap(AnimatorParameters&, const RemapTable&) {}
};

}  // namespace sl
