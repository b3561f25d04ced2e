// Easing curves for tweens: each maps progress t in [0, 1] to an eased progress, with ease(0) = 0 and
// ease(1) = 1 exactly. The "back" curves overshoot on purpose (values outside [0, 1] in between).
// Documents name a curve by its lower-camel name ("linear", "inOutQuad", "outBack" ...).
// Depends on: field_traits.h (for document fields).
#pragma once

#include <string_view>

#include "engine/core/field_traits.h"

namespace sl {

enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InBack, OutBack, InOutBack,
};

float applyEase(Ease ease, float t);

// False (and `out` untouched) for an unknown name.
bool easeFromName(std::string_view name, Ease& out);
const char* easeName(Ease ease);

template <>
struct FieldTraits<Ease> {
    static void read(const FieldReader& r, Ease& v, LoadContext&);
    static void remap(Ease&, const RemapTable&) {}
};

}  // namespace sl
