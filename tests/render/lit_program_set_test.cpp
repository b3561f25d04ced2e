// Which parts of the lighting a draw's shader keeps: each may be left out only where it changes no pixel.
#include "render/lit_program_set.h"

#include <gtest/gtest.h>

#include <glm/ext/matrix_transform.hpp>

namespace sl {
namespace {

// A camera at the origin; fog from 100 m; a shadow box 10 m either side of (0, 0, 0) seen straight down
// (x and z map to the map's s and t); lamps at (20, 0, 0) with a 5 m range and at (-20, 0, 0) with 2 m.
CameraPassContext camera() {
    CameraPassContext c;
    c.fog = {100.0f, 0.01f, 1.0f};
    c.shadowMap = 1;
    c.shadowRadius = 10.0f;
    // World x -10..10 to s 0..1, world z -10..10 to t 0..1.
    c.shadowMatrix = glm::mat4(1.0f);
    c.shadowMatrix[0] = {0.05f, 0.0f, 0.0f, 0.0f};
    c.shadowMatrix[1] = {0.0f, 0.0f, 0.0f, 0.0f};
    c.shadowMatrix[2] = {0.0f, 0.05f, 0.0f, 0.0f};
    c.shadowMatrix[3] = {0.5f, 0.5f, 0.5f, 1.0f};
    c.pointCount = 2;
    c.pointPositions[0] = {20.0f, 0.0f, 0.0f, 1.0f / 5.0f};
    c.pointPositions[1] = {-20.0f, 0.0f, 0.0f, 1.0f / 2.0f};
    return c;
}

TEST(LitNeeds, EachPartIsKeptWhereTheDrawsSphereCanReachIt) {
    struct Case {
        const char* what;
        glm::vec3 centre;
        float radius;
        bool lit;
        uint32_t features;
        uint32_t pointMask;
    };
    const Case cases[] = {
        {"inside the shadow box, far from the lamps and the fog", {0, 0, 0}, 1, true, lit::kShadowed, 0},
        {"outside the box, its sphere reaching into it", {10.5f, 0, 0}, 1, true, lit::kShadowed, 0},
        {"wholly beyond the box's side", {12, 0, 0}, 1, true, 0, 0},
        {"wholly beyond the box's far end", {0, 0, 12}, 1, true, 0, 0},
        {"touching the first lamp's range", {14.5f, 0, 0}, 1, true, 0, 0b01},
        {"short of the first lamp's range", {13.5f, 0, 0}, 1, true, 0, 0},
        {"in the second lamp's range only", {-17, 0, 0}, 2, true, 0, 0b10},
        {"big enough for both lamps and the box", {0, 0, 0}, 19, true, lit::kShadowed, 0b11},
        {"reaching past the fog's start", {0, 0, 95}, 6, true, lit::kFogged, 0},
        {"ending before the fog's start", {0, 0, 95}, 4, true, 0, 0},
        {"unlit: neither sun nor lamps, but the fog", {0, 0, 0}, 200, false, lit::kFogged, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LitNeeds needs = litNeeds(camera(), c.centre, c.radius, c.lit);
        const uint32_t expected = c.features | (c.pointMask != 0 ? lit::kPointLights : 0u);
        EXPECT_EQ(needs.features, expected);
        EXPECT_EQ(needs.pointMask, c.pointMask);
    }
}

TEST(LitNeeds, WithoutFogShadowMapOrLampsNothingIsKept) {
    CameraPassContext c = camera();
    c.fog.z = 0.0f;
    c.shadowMap = 0;
    c.pointCount = 0;
    const LitNeeds needs = litNeeds(c, {0, 0, 0}, 500, true);
    EXPECT_EQ(needs.features, 0u);
    EXPECT_EQ(needs.pointMask, 0u);
}

TEST(LitNeeds, ARunOfInstancesNeedsWhatAnyOfThemNeeds) {
    LitNeeds run = litNeeds(camera(), {14.5f, 0, 0}, 1, true);
    run |= litNeeds(camera(), {0, 0, 95}, 6, true);
    EXPECT_EQ(run.features, lit::kPointLights | lit::kFogged);
    EXPECT_EQ(run.pointMask, 0b01u);
}

TEST(LitDefines, EachFeatureHasItsDefine) {
    EXPECT_EQ(litDefines(0), "");
    EXPECT_EQ(litDefines(lit::kAll), "#define SL_SHADOWED\n#define SL_FOGGED\n#define SL_POINT_LIGHTS\n#define SL_TEXTURED\n");
}

}  // namespace
}  // namespace sl
