/*
 * Stores each pair twice, as a bit in both layers' rows, so a query needs just one row.
 */
#include "engine/physics/layer_collision_matrix.h"

namespace sl {

void LayerCollisionMatrix::set(int layerA, int layerB, bool collide) {
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) return;
    if (collide) {
        rows_[layerA] |= layerBit(layerB);
        rows_[layerB] |= layerBit(layerA);
    } else {
        rows_[layerA] &= ~layerBit(layerB);
        rows_[layerB] &= ~layerBit(layerA);
    }
}

bool LayerCollisionMatrix::collides(int layerA, int layerB) const {
    return (row(layerA) & layerBit(layerB)) != 0;
}

LayerMask LayerCollisionMatrix::collidingWithAny(LayerMask layers) const {
    LayerMask result = 0;
    for (int layer = 0; layer < kLayerCount; ++layer) {
        // Because the matrix is symmetric, a layer's row also names every layer that lists it, so
        // OR-ing rows is enough. An empty mask gives 0.
        if (layers & layerBit(layer)) result |= rows_[layer];
    }
    return result;
}

}  // namespace sl
