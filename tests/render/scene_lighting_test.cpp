// The renderer's light at each quality: the sun's shadows, lamps that light the ground around them, and
// smoothed edges; pictures drawn offscreen and checked by their pixels, on desktop GL and on GLES.
#include "render/renderer.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "offscreen_fixture.h"
#include "render/samples/demo_scenes.h"

namespace sl::testing {
namespace {

using samples::placement;

constexpr float kLow = 0.0f, kMedium = 0.5f, kHigh = 1.0f;

class SceneLighting : public OffscreenRender {
protected:
    // A grey floor 2 m below the camera, lit from straight above, ambient 0.4.
    void floorFrame() {
        basicFrame(frame_);
        frame_.ambient = glm::vec3(0.4f);
        frame_.light.enabled = true;
        frame_.light.direction = {0, -1, 0};
        frame_.light.color = glm::vec3(1.0f);
        frame_.light.intensity = 1.0f;
        MeshInstance floor;
        floor.primitive = PrimitiveKind::Plane;
        floor.world = placement({0, -2, 15}, glm::quat(1, 0, 0, 0), glm::vec3(4, 1, 4));
        floor.color = {0.5f, 0.5f, 0.5f, 1};
        frame_.meshes.push_back(floor);
    }
    glm::vec2 pixelOf(glm::vec3 world) {
        const auto point = worldToScreen(frame_.cameras[0], kScreen, world);
        EXPECT_TRUE(point.has_value());
        return point ? point->pixel : glm::vec2(0.0f);
    }
    int red(const PixelImage& image, glm::vec3 world) {
        const glm::vec2 p = pixelOf(world);
        return image.at(static_cast<int>(p.x), static_cast<int>(p.y)).r;
    }
    // A white quad turned 20 degrees on black: every edge pixel is either covered or not unless smoothed.
    void slantedQuadFrame() {
        basicFrame(frame_);
        MeshInstance quad;
        quad.primitive = PrimitiveKind::Quad;
        quad.world = placement({0, 0, 5}, glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 0, 1)), glm::vec3(2));
        quad.color = {1, 1, 1, 1};
        quad.lit = false;
        frame_.meshes.push_back(quad);
    }
    RenderFrame frame_;
};

INSTANTIATE_TEST_SUITE_P(Dialects, SceneLighting, ::testing::Values(Dialect::DesktopGl, Dialect::Gles), dialectName);

TEST_P(SceneLighting, ABoxCastsTheSunsShadowFromMediumQualityUp) {
    floorFrame();
    MeshInstance box;
    box.primitive = PrimitiveKind::Cube;
    box.world = placement({0, 2, 15}, glm::quat(1, 0, 0, 0), glm::vec3(3));
    box.color = {0.8f, 0.2f, 0.2f, 1};
    frame_.meshes.push_back(box);
    const glm::vec3 underBox{0, -2, 15}, open{8, -2, 15};
    struct Case {
        float quality;
        bool shadowed;
    };
    for (const Case& c : {Case{kLow, false}, Case{kMedium, true}, Case{kHigh, true}}) {
        SCOPED_TRACE(c.quality);
        renderer_->setQuality(c.quality);
        const PixelImage image = render(frame_);
        // In the sun: 0.5 * (0.4 + 1) = 0.7; in the shade, the ambient alone: 0.5 * 0.4 = 0.2.
        EXPECT_NEAR(red(image, open), 0.7 * 255, 6);
        EXPECT_NEAR(red(image, underBox), (c.shadowed ? 0.2 : 0.7) * 255, 6);
    }
}

// Medium leaves small scenery (under about a metre across) out of the shadow pass: its shadow is a few
// texels of the map, its triangles a large share of the pass. High keeps every caster.
TEST_P(SceneLighting, SmallSceneryCastsTheSunsShadowAtHighQualityOnly) {
    floorFrame();
    // The sun 45 degrees off to the left: each box's shadow falls beside it, to the right by its height.
    frame_.light.direction = glm::normalize(glm::vec3(1, -1, 0));
    MeshInstance small;
    small.primitive = PrimitiveKind::Cube;
    small.world = placement({0, -1.4f, 6}, glm::quat(1, 0, 0, 0), glm::vec3(0.4f));
    small.color = {0.8f, 0.2f, 0.2f, 1};
    MeshInstance large = small;
    large.world = placement({-3.0f, -1.0f, 6}, glm::quat(1, 0, 0, 0), glm::vec3(1.2f));
    frame_.meshes.push_back(small);
    frame_.meshes.push_back(large);
    const glm::vec3 smallShadow{0.6f, -2, 6}, largeShadow{-2.0f, -2, 6}, open{3, -2, 6};
    renderer_->setQuality(kHigh);
    const PixelImage high = render(frame_);
    renderer_->setQuality(kMedium);
    const PixelImage medium = render(frame_);
    const int sunlit = red(medium, open);
    EXPECT_NEAR(red(high, open), sunlit, 6);
    EXPECT_LT(red(high, smallShadow), sunlit - 40);
    EXPECT_NEAR(red(medium, smallShadow), sunlit, 6);
    EXPECT_LT(red(medium, largeShadow), sunlit - 40);
}

TEST_P(SceneLighting, ALampLightsTheGroundWithinItsRangeOnly) {
    floorFrame();
    frame_.light.enabled = false;
    frame_.ambient = glm::vec3(0.1f);
    PointLightView lamp;
    lamp.position = {0, -1, 15};
    lamp.color = glm::vec3(1.0f, 0.8f, 0.5f);
    lamp.range = 4.0f;
    frame_.pointLights.push_back(lamp);
    for (const float quality : {kLow, kHigh}) {
        SCOPED_TRACE(quality);
        renderer_->setQuality(quality);
        const PixelImage image = render(frame_);
        const int below = red(image, {0, -2, 15}), edge = red(image, {0, -2, 17.5f}), beyond = red(image, {8, -2, 15});
        EXPECT_NEAR(beyond, 0.05 * 255, 4);  // the ambient alone
        EXPECT_GT(below, edge);
        EXPECT_GT(edge, beyond);
        EXPECT_GT(below, 0.3 * 255);
    }
    // A lamp on a layer the camera does not draw lights nothing.
    frame_.pointLights[0].layer = 5;
    frame_.cameras[0].cullingMask = ~(1u << 5);
    EXPECT_NEAR(red(render(frame_), {0, -2, 15}), 0.05 * 255, 4);
}

TEST_P(SceneLighting, EachOfTwoLampsLightsOnlyWhatItReachesInTheSameView) {
    // A box under a red lamp, a ball under a blue one, 6 m apart: each shape's draw takes only its own lamp,
    // and a shape no lamp reaches shows the ambient alone.
    basicFrame(frame_);
    frame_.light.enabled = false;
    frame_.ambient = glm::vec3(0.1f);
    const auto shape = [&](PrimitiveKind kind, glm::vec3 at) {
        MeshInstance m;
        m.primitive = kind;
        m.world = placement(at, glm::quat(1, 0, 0, 0), glm::vec3(1));
        m.color = {1, 1, 1, 1};
        frame_.meshes.push_back(m);
    };
    shape(PrimitiveKind::Cube, {-3, -1, 15});
    shape(PrimitiveKind::Sphere, {3, -1, 15});
    shape(PrimitiveKind::Cylinder, {0, 2, 15});
    const auto lamp = [&](glm::vec3 at, glm::vec3 color) {
        PointLightView l;
        l.position = at;
        l.color = color;
        l.range = 4.0f;
        frame_.pointLights.push_back(l);
    };
    const glm::vec3 boxFront{-3, -1, 14.5f}, ballFront{3, -1, 14.5f}, postFront{0, 2, 14.5f};
    const PixelImage unlit = render(frame_);  // the ambient light alone
    lamp({-3, -0.5f, 13}, {3, 0, 0});
    lamp({3, -0.5f, 13}, {0, 0, 3});
    for (const float quality : {kLow, kMedium, kHigh}) {
        SCOPED_TRACE(quality);
        renderer_->setQuality(quality);
        const PixelImage image = render(frame_);
        const glm::u8vec4 box = at(image, pixelOf(boxFront)), ball = at(image, pixelOf(ballFront)), post = at(image, pixelOf(postFront));
        EXPECT_GT(box.r, box.b + 60) << "the red lamp on the box";
        EXPECT_NEAR(box.b, at(unlit, pixelOf(boxFront)).b, 2) << "no blue on the box";
        EXPECT_GT(ball.b, ball.r + 60) << "the blue lamp on the ball";
        EXPECT_NEAR(ball.r, at(unlit, pixelOf(ballFront)).r, 2) << "no red on the ball";
        EXPECT_EQ(post, at(unlit, pixelOf(postFront))) << "the ambient alone";
    }
}

int partlyCovered(const PixelImage& image) {
    int count = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.at(x, y).r > 30 && image.at(x, y).r < 225) ++count;
    return count;
}

TEST_P(SceneLighting, HighQualitySmoothsTheEdgesOfTheView) {
    slantedQuadFrame();
    renderer_->setQuality(kLow);
    EXPECT_EQ(partlyCovered(render(frame_)), 0);
    renderer_->setQuality(kHigh);
    EXPECT_GT(partlyCovered(render(frame_)), 100);  // the quad's four slanted edges, a pixel wide each
}

// Where multisampling is missing or refused, high quality smooths the edges with the post pass instead,
// and leaves alone what is no edge: the quad's inside, the background and the UI drawn over the view.
TEST_P(SceneLighting, WithoutMultisamplingThePostPassSmoothsTheEdges) {
    RendererOptions options;
    options.multisampling = false;
    Renderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.initialize(window_->graphics(), options, &error)) << error;
    slantedQuadFrame();
    UiRect label;
    label.rect = {4.0f, 4.0f, 20.0f, 10.0f};  // a hard-edged UI rectangle in the corner, over the black
    label.color = {1, 1, 1, 1};
    frame_.addUiRect(label);
    struct Case {
        float quality;
        bool smoothed;
    };
    for (const Case& c : {Case{kLow, false}, Case{kMedium, false}, Case{kHigh, true}}) {
        SCOPED_TRACE(c.quality);
        renderer.setQuality(c.quality);
        renderer.draw(frame_, kScreen);
        const PixelImage image = readFramebuffer(kScreen);
        EXPECT_EQ(renderer.stats().multisamples, 0);
        EXPECT_EQ(renderer.stats().smoothedByPass, c.smoothed);
        // The UI rectangle's edges stay hard (partly covered pixels are the quad's edges alone).
        if (c.smoothed) EXPECT_GT(partlyCovered(image), 100);
        else EXPECT_EQ(partlyCovered(image), 0);
        EXPECT_EQ(image.at(160, 90).r, 255);  // the quad's middle
        EXPECT_EQ(image.at(300, 170).r, 0);   // the background far from any edge
        EXPECT_EQ(image.at(4, 4).r, 255);     // the UI rectangle's corner pixels, inside and out
        EXPECT_EQ(image.at(3, 4).r, 0);
        EXPECT_EQ(image.at(23, 13).r, 255);
        EXPECT_EQ(image.at(24, 13).r, 0);
    }
    renderer.release();
}

// Behind the scope's opaque mask the view is drawn only around the circle: what the circle shows is the
// same as when the whole view is drawn, out to its rim, whatever part of the screen the camera takes.
TEST_P(SceneLighting, TheScopedViewIsTheSameInsideTheCircle) {
    renderer_->setQuality(kMedium);
    for (const ViewportRect viewport : {ViewportRect{0, 0, 1, 1}, ViewportRect{0.3f, 0.1f, 0.7f, 0.9f}}) {
        SCOPED_TRACE(viewport.x);
        basicFrame(frame_, {0.9f, 0.5f, 0.2f, 1});
        frame_.cameras[0].viewport = viewport;
        frame_.scope.enabled = true;
        frame_.scope.reticleWidthPixels = 0.0f;
        frame_.scope.maskColor = {0, 0, 0, 0.998f};  // see-through by a hair: the whole view is drawn
        const PixelImage whole = render(frame_);
        frame_.scope.maskColor = {0, 0, 0, 1};
        const PixelImage clipped = render(frame_);
        const float radius = frame_.scope.radiusFraction * static_cast<float>(kScreen.height);
        int compared = 0;
        for (int y = 0; y < kScreen.height; ++y) {
            for (int x = 0; x < kScreen.width; ++x) {
                if (glm::length(glm::vec2(x + 0.5f, y + 0.5f) - glm::vec2(160.0f, 90.0f)) > radius) continue;
                ++compared;
                for (int channel = 0; channel < 3; ++channel)
                    ASSERT_NEAR(clipped.at(x, y)[channel], whole.at(x, y)[channel], 2) << x << ", " << y;
            }
        }
        EXPECT_GT(compared, 20000);
    }
}

}  // namespace
}  // namespace sl

namespace sl::testing {
namespace {

// The scope's dark reticle is drawn light over a night scene (dim ambient, a dim moon) and stays dark by day.
TEST_P(SceneLighting, TheReticleTurnsLightOverANightScene) {
    struct Case {
        const char* what;
        glm::vec3 ambient;
        float sun;
        bool light;
    };
    for (const Case& c : {Case{"day", glm::vec3(1.0f), 1.0f, false}, Case{"night", glm::vec3(0.13f), 0.6f, true}}) {
        SCOPED_TRACE(c.what);
        basicFrame(frame_, {0.3f, 0.3f, 0.3f, 1});
        frame_.ambient = c.ambient;
        frame_.light.intensity = c.sun;
        frame_.scope.enabled = true;
        frame_.scope.reticleColor = {0, 0, 0, 0.9f};
        const PixelImage image = render(frame_);
        if (c.light) EXPECT_GT(image.at(160, 90).r, 180);
        else EXPECT_LT(image.at(160, 90).r, 60);
    }
}

}  // namespace
}  // namespace sl::testing
