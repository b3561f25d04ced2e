// A set of collision layers as a document field: a number (the mask's bits), a list of layer numbers
// ([0, 1, 13]) or everything but some ({"allBut": [2, 8, 11]}).
// Depends on: engine/core/field_traits.h, engine/physics/physics_types.h.
#pragma once

#include <cstdint>

#include "engine/core/field_traits.h"
#include "engine/physics/physics_types.h"

struct LayerSet {
    sl::LayerMask bits = sl::kAllLayers;

    bool contains(int layer) const { return (bits & sl::layerBit(layer)) != 0; }
    LayerSet without(int layer) const { return {bits & ~sl::layerBit(layer)}; }
};

namespace sl {
template <>
struct FieldTraits<::LayerSet> {
    static void read(const FieldReader& r, ::LayerSet& v, LoadContext&);
    static void remap(::LayerSet&, const RemapTable&) {}
};
}  // namespace sl
