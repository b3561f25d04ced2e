// Which of the 32 layers collide with which: a symmetric 32 x 32 bit matrix, all pairs on by default.
// Depends on: physics_types.h.
#pragma once

#include <array>

#include "engine/physics/physics_types.h"

namespace sl {

class LayerCollisionMatrix {
public:
    LayerCollisionMatrix() { rows_.fill(kAllLayers); }

    // Out-of-range layers are ignored (set) or collide with nothing (query).
    void set(int layerA, int layerB, bool collide);
    bool collides(int layerA, int layerB) const;
    // The layers that layer `layer` collides with.
    LayerMask row(int layer) const { return (layer >= 0 && layer < kLayerCount) ? rows_[layer] : 0u; }
    // The layers that collide with at least one of the layers in `layers`.
    LayerMask collidingWithAny(LayerMask layers) const;

    friend bool operator==(const LayerCollisionMatrix&, const LayerCollisionMatrix&) = default;

private:
    std::array<LayerMask, kLayerCount> rows_;
};

}  // namespace sl
