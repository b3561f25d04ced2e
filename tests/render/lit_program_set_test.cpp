// Which parts of the lighting a draw's shader keeps: each may be left out only where it changes no pixel.
#include "render/lit_program_set.h"

#include <gtest/gtest.h>

#include <glm/ext/matrix_transform.hpp>
#include <set>

#include "engine/core/log.h"
#include "offscreen_fixture.h"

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

// --- the variants built ahead (a GL context) ---------------------------------------------------------

constexpr uint32_t kSunFogLamps = lit::kShadowed | lit::kFogged | lit::kPointLights;
constexpr const char* kVertex = "layout(location = 0) in vec3 aPosition;\nvoid main() { gl_Position = vec4(aPosition, 1.0); }\n";
// Each feature changes the colour, so every variant is a program of its own; `brokenFogAlone` puts a
// fault in the variants fogged without the sun (the full one still builds).
std::string fragment(bool brokenFogAlone) {
    std::string text = "uniform vec4 uTint;\nout vec4 fragColor;\nvoid main() {\n    vec4 c = uTint;\n";
    text += "#ifdef SL_SHADOWED\n    c.r *= 0.5;\n#endif\n#ifdef SL_POINT_LIGHTS\n    c.g *= 0.5;\n#endif\n";
    text += "#ifdef SL_FOGGED\n    c.b *= 0.5;\n#endif\n";
    if (brokenFogAlone) text += "#if defined(SL_FOGGED) && !defined(SL_SHADOWED)\n    c.b *= nonsense;\n#endif\n";
    return text + "    fragColor = c;\n}\n";
}

class LitVariants : public testing::OffscreenRender {
protected:
    bool gles() const { return window_->graphics().gles; }
};

// Built ahead one call at a time, each variant once: afterwards a draw asking for any of them gets its
// own program without building, and a feature the sources do not know is left out of the choice.
TEST_P(LitVariants, AheadOneAtATimeUntilEveryVariantIsThere) {
    LitProgramSet set;
    std::string error;
    ASSERT_TRUE(set.initialize("test", kVertex, fragment(false), gles(), kSunFogLamps, {"uTint"}, &error)) << error;
    EXPECT_EQ(set.pending(), 7);
    int built = 0;
    while (set.buildAhead() && built < 64) ++built;
    EXPECT_EQ(built, 7);
    EXPECT_EQ(set.pending(), 0);
    EXPECT_FALSE(set.buildAhead());
    std::set<GLuint> programs;
    for (uint32_t features = 0; features <= kSunFogLamps; ++features) {
        const LitProgramSet::Variant& v = set.variant(features);
        EXPECT_EQ(v.features, features);
        EXPECT_NE(v.program.id(), 0u);
        EXPECT_EQ(v.uniforms.size(), 1u);
        programs.insert(v.program.id());
    }
    EXPECT_EQ(programs.size(), 8u);
    EXPECT_EQ(set.variant(lit::kTextured | lit::kFogged).features, lit::kFogged);
    set.release();
    EXPECT_EQ(set.pending(), 0);
    EXPECT_FALSE(set.buildAhead());  // nothing to build on without the full variant
}

// A variant whose source does not build is tried once, ahead or on first use, with one line saying so;
// draws needing it get the full variant, and building ahead goes on to the others.
TEST_P(LitVariants, AVariantThatDoesNotBuildIsTriedOnceAndTheFullOneDrawsForIt) {
    for (const bool ahead : {true, false}) {
        SCOPED_TRACE(ahead ? "built ahead" : "on first use");
        LogCapture log;
        LitProgramSet set;
        std::string error;
        ASSERT_TRUE(set.initialize("test", kVertex, fragment(true), gles(), kSunFogLamps, {"uTint"}, &error)) << error;
        if (ahead) {
            int tried = 0;
            while (set.buildAhead() && tried < 64) ++tried;
            EXPECT_EQ(tried, 7);
            EXPECT_EQ(set.pending(), 0);
        }
        const GLuint full = set.full().program.id();
        for (int draw = 0; draw < 2; ++draw) {
            EXPECT_EQ(set.variant(lit::kFogged).program.id(), full);
            EXPECT_EQ(set.variant(lit::kFogged | lit::kPointLights).program.id(), full);
            EXPECT_EQ(set.variant(lit::kFogged | lit::kShadowed).features, lit::kFogged | lit::kShadowed);
        }
        EXPECT_EQ(log.count("test variant 2 did not build"), 1);
        EXPECT_EQ(log.count("test variant 6 did not build"), 1);
        EXPECT_EQ(log.count("did not build"), 2);
    }
}

TEST_P(LitVariants, TheRendererBuildsAheadUntilNoneIsLeft) {
    int built = 0;
    while (renderer_->prepareAhead() && built < 64) ++built;
    EXPECT_GT(built, 0);
    EXPECT_LT(built, 64);
    EXPECT_FALSE(renderer_->prepareAhead());
    renderer_->release();
    EXPECT_FALSE(renderer_->prepareAhead());
}

INSTANTIATE_TEST_SUITE_P(Dialects, LitVariants, ::testing::Values(testing::Dialect::DesktopGl, testing::Dialect::Gles),
                         testing::dialectName);

}  // namespace
}  // namespace sl
