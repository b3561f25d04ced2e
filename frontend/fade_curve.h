// A curve of values over normalised time, for fades: keys [t, value] in increasing t, read by straight
// lines between keys and held flat before the first key and after the last. An empty curve reads 0.
// In a document: "fadeText1": [[0, 0], [0.25, 1], [0.75, 1], [1, 0]].
// Depends on: engine/core/field_traits.h, glm.
#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/field_traits.h"

class FadeCurve {
public:
    FadeCurve() = default;
    explicit FadeCurve(std::vector<glm::vec2> keys) : keys(std::move(keys)) {}

    float evaluate(float t) const;

    std::vector<glm::vec2> keys;  // (time, value)
};

template <>
struct sl::FieldTraits<FadeCurve> {
    static void read(const FieldReader& r, FadeCurve& v, LoadContext&);
    static void remap(FadeCurve&, const RemapTable&) {}
};
