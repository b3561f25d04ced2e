/*
 * Tests the table of which layers collide, read by pair, by row mask or as the union of several
 * rows.
 */
#include <gtest/gtest.h>

#include "engine/physics/layer_collision_matrix.h"

namespace sl {
namespace {

TEST(LayerCollisionMatrixTest, EverythingMeetsByDefaultAndASetPairIsSymmetric) {
    LayerCollisionMatrix matrix;
    EXPECT_TRUE(matrix.collides(0, 31));
    EXPECT_EQ(matrix.row(13), kAllLayers);

    // One call writes both (11, 23) and (23, 11); the call below undoes it with the arguments
    // swapped.
    matrix.set(11, 23, false);
    EXPECT_FALSE(matrix.collides(11, 23));
    EXPECT_FALSE(matrix.collides(23, 11));
    EXPECT_TRUE(matrix.collides(11, 11));
    EXPECT_EQ(matrix.row(11), kAllLayers & ~layerBit(23));

    matrix.set(23, 11, true);
    EXPECT_TRUE(matrix.collides(11, 23));
}

TEST(LayerCollisionMatrixTest, OutOfRangeLayersMeetNothingAndChangeNothing) {
    LayerCollisionMatrix matrix;
    // Valid layers are 0 to 31, and one bad index is enough for the whole call to be ignored.
    matrix.set(-1, 3, false);
    matrix.set(3, 32, false);
    EXPECT_EQ(matrix, LayerCollisionMatrix{});
    EXPECT_FALSE(matrix.collides(32, 0));
    EXPECT_FALSE(matrix.collides(0, -1));
    EXPECT_EQ(matrix.row(40), 0u);
}

TEST(LayerCollisionMatrixTest, CollidingWithAnyUnitesTheRows) {
    LayerCollisionMatrix matrix;
    // Rows 5 and 6 start out full, so they are emptied first; otherwise the union would be every
    // layer.
    for (int layer = 0; layer < kLayerCount; ++layer) {
        matrix.set(5, layer, false);
        matrix.set(6, layer, false);
    }
    matrix.set(5, 1, true);
    matrix.set(6, 2, true);
    EXPECT_EQ(matrix.collidingWithAny(layerBit(5) | layerBit(6)), layerBit(1) | layerBit(2));
    EXPECT_EQ(matrix.collidingWithAny(0), 0u);
}

}  // namespace
}  // namespace sl
