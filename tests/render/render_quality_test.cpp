// The "Quality" setting's thresholds, and the default a fresh install gets from the graphics it finds.
#include "render/render_quality.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace sl {
namespace {

// Checks three pure functions that need no GL context: one cuts a slider value into a level, one
// turns a level into its profile, and one picks a starting slider value from a graphics
// description. The last test chains the first and third, so a change to the cut-offs can also
// break the defaults.
TEST(RenderQuality, TheSettingSplitsIntoThirds) {
    struct Case {
        float setting;
        RenderQuality expected;
    };
    // Each cut-off belongs to the level above it: 0.333f is still Low, while 1.0f / 3.0f is
    // already Medium. NaN must land on High, and since every ordered comparison with NaN is false,
    // the order and sense of the comparisons matter.
    const Case cases[] = {{0.0f, RenderQuality::Low},
                          {0.333f, RenderQuality::Low},
                          {1.0f / 3.0f, RenderQuality::Medium},
                          {0.5f, RenderQuality::Medium},
                          {0.666f, RenderQuality::Medium},
                          {2.0f / 3.0f, RenderQuality::High},
                          {1.0f, RenderQuality::High},
                          {-3.0f, RenderQuality::Low},  // out of the slider's range: the nearest end
                          {7.0f, RenderQuality::High},
                          {std::numeric_limits<float>::quiet_NaN(), RenderQuality::High},
                          {std::numeric_limits<float>::infinity(), RenderQuality::High}};
    for (const Case& c : cases) EXPECT_EQ(qualityFromSetting(c.setting), c.expected) << c.setting;
}

TEST(RenderQuality, EachLevelDrawsAtLeastWhatTheOneBelowDoes) {
    const QualityProfile low = qualityProfile(RenderQuality::Low);
    const QualityProfile medium = qualityProfile(RenderQuality::Medium);
    const QualityProfile high = qualityProfile(RenderQuality::High);
    EXPECT_EQ(low.shadowMapSize, 0);
    EXPECT_EQ(low.multisamples, 0);
    EXPECT_GT(medium.shadowMapSize, 0);
    EXPECT_GE(high.shadowMapSize, medium.shadowMapSize);
    EXPECT_GE(high.multisamples, 2);
    EXPECT_LT(low.drawDistance, medium.drawDistance);
    EXPECT_LE(medium.drawDistance, high.drawDistance);
    // High smooths its edges even where multisampling is missing; below it the frame budget goes first.
    EXPECT_TRUE(high.postSmoothing);
    EXPECT_FALSE(medium.postSmoothing);
    EXPECT_FALSE(low.postSmoothing);
    EXPECT_TRUE(high.trilinearTextures);
}

TEST(RenderQuality, AFreshInstallStartsLowerOnSoftwareAndPhoneGraphics) {
    struct Case {
        const char* renderer;
        bool gles;
        float expected;
    };
    // The same Intel name appears twice, so the GLES flag alone must lower the default from 1.0 to
    // 0.5. An empty name with desktop GL gets the full setting.
    const Case cases[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", false, 0.5f},
                          {"softpipe", false, 0.5f},
                          {"Google SwiftShader", false, 0.5f},
                          {"Mesa Intel(R) UHD Graphics 620", false, 1.0f},
                          {"Mesa Intel(R) UHD Graphics 620", true, 0.5f},
                          {"", false, 1.0f}};
    for (const Case& c : cases) {
        GraphicsInfo graphics;
        graphics.renderer = c.renderer;
        graphics.gles = c.gles;
        EXPECT_FLOAT_EQ(defaultQualitySetting(graphics), c.expected) << c.renderer << (c.gles ? " (GLES)" : "");
        // 0.5 lies between one third and two thirds, hence Medium; 1.0 gives High.
        EXPECT_EQ(qualityFromSetting(defaultQualitySetting(graphics)), c.expected < 1.0f ? RenderQuality::Medium : RenderQuality::High);
    }
}

}  // namespace
}  // namespace sl
