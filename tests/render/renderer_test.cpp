// Renderer: frames drawn offscreen and checked by their pixels, on desktop GL and on GLES.
#include "render/renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

#include <glm/gtc/quaternion.hpp>
#include <stb_image.h>

#include "engine/core/log.h"
#include "engine/render_model/mesh_library.h"
#include "offscreen_fixture.h"
#include "render/samples/demo_scenes.h"

namespace sl::testing {
namespace {

using samples::placement;

// Builds small frames by hand, draws them through a real Renderer and judges the picture by a few
// sampled pixels or a count of changed ones. A test typically resets `frame_` with basicFrame(),
// adds meshes, UI or overlays, and calls render(), which draws and reads the framebuffer back.
// Expected positions come from project() or from fixed pixels around the centre at 160, 90, and
// near() compares red, green and blue but not alpha. Within one test the renderer, its framebuffer
// and `frame_` live on between renders, and some tests depend on that.
constexpr glm::vec4 kBlack{0, 0, 0, 1};
constexpr glm::vec4 kWhite{1, 1, 1, 1};
constexpr glm::vec4 kRed{0.9f, 0.1f, 0.1f, 1};
constexpr glm::vec4 kBlue{0.1f, 0.2f, 0.9f, 1};

class RendererPictures : public OffscreenRender {
protected:
    // Unlit, so the pixel can be compared with `color` directly, without working out a light term.
    // A camera draws the box when bit `1u << layer` is set in its culling mask.
    static MeshInstance box(glm::vec3 position, float size, glm::vec4 color, uint8_t layer = 0) {
        MeshInstance m;
        m.primitive = PrimitiveKind::Cube;
        m.world = placement(position, glm::quat(1, 0, 0, 0), glm::vec3(size));
        m.color = color;
        m.lit = false;
        m.layer = layer;
        return m;
    }
    // `camera` is an index into the frame's list, not the drawing order. A failed EXPECT does not
    // leave the function, so a point that has no projection still needs a return value, here one
    // off the screen.
    glm::vec2 project(const RenderFrame& frame, glm::vec3 world, size_t camera = 0) {
        const auto point = worldToScreen(frame.cameras[camera], kScreen, world);
        EXPECT_TRUE(point.has_value());
        return point ? point->pixel : glm::vec2(-1.0f);
    }
    // Counts pixels where red, green or blue is more than 10 steps of 255 away from the
    // background, so faint smoothing is ignored. The right and bottom edges are exclusive: {0,
    // 112, 320, 68} covers rows 112 to 179. The rect must lie inside the image, as nothing clamps
    // it.
    int countDifferent(const PixelImage& image, PixelRect rect, glm::vec4 background) {
        int count = 0;
        for (int y = static_cast<int>(rect.y); y < static_cast<int>(rect.y + rect.height); ++y) {
            for (int x = static_cast<int>(rect.x); x < static_cast<int>(rect.x + rect.width); ++x) {
                if (!near(image.at(x, y), background, 10)) ++count;
            }
        }
        return count;
    }
    // GoogleTest makes a new fixture object for each test and dialect, so the frame never carries
    // over from one test to another.
    RenderFrame frame_;
};

// Runs every test below once per dialect; dialectName() supplies the last part of the test's name,
// such as /Gles.
INSTANTIATE_TEST_SUITE_P(Dialects, RendererPictures, ::testing::Values(Dialect::DesktopGl, Dialect::Gles), dialectName);

// ---- the 3D view -------------------------------------------------------------------------------------------

TEST_P(RendererPictures, TheDemoSceneIsNotBlank) {
    samples::buildDemoScene(frame_, kScreen, 1.0f);
    const PixelImage image = render(frame_);
    // Every third pixel both ways gives 107 x 60 = 6420 samples. Dropping the low three bits of a
    // channel leaves 5 bits each, packed into one 15-bit key, so tiny shade differences do not
    // pass for separate colours.
    std::set<uint32_t> colours;
    for (int y = 0; y < image.height; y += 3) {
        for (int x = 0; x < image.width; x += 3) {
            const glm::u8vec4 p = image.at(x, y);
            colours.insert((p.r >> 3) << 10 | (p.g >> 3) << 5 | (p.b >> 3));
        }
    }
    EXPECT_GT(colours.size(), 60u);
    EXPECT_GT(renderer_->stats().meshInstances, 10);
}

TEST_P(RendererPictures, AnUnlitBoxShowsItsColourWhereItsCentreProjects) {
    const glm::vec3 places[] = {{0, 0, 8}, {2.5f, 1, 10}, {-3, -1.2f, 12}, {4, -2, 9}};
    for (const glm::vec3& place : places) {
        SCOPED_TRACE(::testing::Message() << "box at " << place.x << ", " << place.y << ", " << place.z);
        basicFrame(frame_);
        frame_.meshes.push_back(box(place, 1.0f, kRed));
        const PixelImage image = render(frame_);
        EXPECT_TRUE(near(at(image, project(frame_, place)), kRed)) << ::testing::PrintToString(at(image, project(frame_, place)));
        // Mirrored through the view axis there is only background: +X is right and +Y up, not flipped.
        const glm::vec3 mirrored{-place.x, -place.y, place.z};
        // The box on the axis mirrors onto itself and would be found red, so it is left out. The
        // other three are at least 2.69 from the axis, the length of (2.5, 1).
        if (glm::length(glm::vec2(place)) > 1.5f) {
            EXPECT_TRUE(near(at(image, project(frame_, mirrored)), kBlack));
        }
    }
}

TEST_P(RendererPictures, LightFacingASurfaceAddsToTheAmbientTerm) {
    const glm::vec4 grey{0.5f, 0.5f, 0.5f, 1};
    MeshInstance quad;
    quad.primitive = PrimitiveKind::Quad;
    quad.world = placement({0, 0, 5}, glm::quat(1, 0, 0, 0), glm::vec3(3));
    quad.color = grey;
    quad.lit = true;
    struct LightCase {
        const char* what;
        glm::vec3 direction;
        float expected;  // 0.5 * (ambient 0.4 * 0.75 + diffuse)
    };
    // The direction is the way the light travels, so +Z strikes the quad's camera side. That gives
    // 0.5 * 1.3 = 0.65, or 166 of 255. The other two give 0.5 * 0.3 = 0.15, or 38: light from
    // behind must clamp to zero, since a negative diffuse term would darken the quad below its
    // ambient shade.
    const LightCase cases[] = {{"light from behind the camera", {0, 0, 1}, 0.5f * (0.3f + 1.0f)},
                               {"light from behind the quad", {0, 0, -1}, 0.5f * 0.3f},
                               {"light grazing from the side", {1, 0, 0}, 0.5f * 0.3f}};
    for (const LightCase& c : cases) {
        SCOPED_TRACE(c.what);
        basicFrame(frame_);
        frame_.ambient = glm::vec3(0.4f);
        frame_.light.direction = c.direction;
        frame_.light.color = glm::vec3(1.0f);
        frame_.light.intensity = 1.0f;
        frame_.meshes.push_back(quad);
        const PixelImage image = render(frame_);
        EXPECT_TRUE(near(image.at(160, 90), glm::vec4(glm::vec3(c.expected), 1), 4)) << ::testing::PrintToString(image.at(160, 90));
    }
}

TEST_P(RendererPictures, BackFacesAreCulled) {
    basicFrame(frame_);
    MeshInstance quad;
    quad.primitive = PrimitiveKind::Quad;
    quad.world = placement({0, 0, 5}, glm::quat(1, 0, 0, 0), glm::vec3(2));
    quad.color = kRed;
    quad.lit = false;
    frame_.meshes.push_back(quad);
    EXPECT_TRUE(near(render(frame_).at(160, 90), kRed));
    // Only the rotation changes; place, size and colour stay the same, so the black centre comes
    // from the quad's facing.
    frame_.meshes[0].world = placement({0, 0, 5}, samples::yaw(180), glm::vec3(2));  // now facing away
    EXPECT_TRUE(near(render(frame_).at(160, 90), kBlack));
}

TEST_P(RendererPictures, CamerasDrawByDepthAndTheWeaponCameraDrawsOverTheMainOne) {
    basicFrame(frame_);
    CameraView weapon = frame_.cameras[0];
    weapon.depth = 1.0f;
    weapon.clear = CameraClear::DepthOnly;
    weapon.cullingMask = 1u << 8;
    // This must come before the insert below, while index 0 is still the main camera. The two
    // masks are complements, so each mesh is seen by exactly one of the cameras.
    frame_.cameras[0].cullingMask = ~(1u << 8);
    frame_.cameras.insert(frame_.cameras.begin(), weapon);  // listed first, drawn last
    frame_.meshes.push_back(box({0, 0, 5}, 3.0f, kRed, 0));
    // Farther than the red box, yet on top: the weapon camera cleared the depth the main camera left.
    frame_.meshes.push_back(box({0, 0, 20}, 2.0f, kBlue, 8));
    const PixelImage image = render(frame_);
    EXPECT_TRUE(near(image.at(160, 90), kBlue)) << ::testing::PrintToString(image.at(160, 90));
    // Fifty pixels right of the centre is past the edge of the small, distant blue box but still
    // on the red one. Red here shows that the weapon camera's depth-only clear kept the colours
    // already drawn.
    EXPECT_TRUE(near(image.at(160 + 50, 90), kRed)) << ::testing::PrintToString(image.at(210, 90));
    EXPECT_EQ(renderer_->stats().cameras, 2);
}

TEST_P(RendererPictures, NothingOfTheWorldShowsThroughTheWeaponAndTheWeaponsGlassBlendsOverTheWorld) {
    // The weapon camera's meshes may be drawn before the world's, yet the picture is as if drawn after:
    // the world's sky, translucent meshes, lines and particles stay behind the weapon, and the weapon's
    // own translucent part blends over the world.
    basicFrame(frame_);
    frame_.cameras[0].clear = CameraClear::Sky;
    // The same green in all three bands makes the sky green in every direction, so a pixel where
    // it leaks through the weapon is easy to tell from the blue box.
    frame_.sky.top = frame_.sky.horizon = frame_.sky.bottom = {0, 1, 0};
    CameraView weapon = frame_.cameras[0];
    weapon.depth = 1.0f;
    weapon.clear = CameraClear::DepthOnly;
    weapon.cullingMask = 1u << 8;
    weapon.verticalFovDegrees = 40.0f;  // its own lens, as the rifle's camera has
    frame_.cameras[0].cullingMask = ~(1u << 8);
    frame_.cameras.push_back(weapon);
    frame_.meshes.push_back(box({0, 0, 5}, 1.0f, kBlue, 8));               // the weapon, in the middle
    frame_.meshes.push_back(box({1.2f, 0, 5}, 0.6f, {1, 1, 0, 0.5f}, 8));  // its glass, on the right
    // At z = 2 this is nearer than the weapon at z = 5, so a depth test shared by both cameras
    // would put it in front. Keeping it behind takes the order of the cameras.
    frame_.meshes.push_back(box({0, 0, 2}, 1.0f, {1, 1, 1, 0.5f}));         // the world's glass, nearer still
    frame_.meshes.push_back(box({7, 0, 20}, 12.0f, kRed));  // a wall behind the weapon's glass, the sky behind the rest
    Particle spark;
    spark.position = {0, 0, 3};
    spark.size = 0.5f;
    spark.color = kWhite;
    frame_.particles.push_back(spark);
    const glm::vec3 line[] = {{-3, 0, 3}, {3, 0, 3}};
    LineStrip style;
    style.startWidth = style.endWidth = 0.05f;
    style.startColor = style.endColor = kWhite;
    frame_.addLine(line, 2, style);
    const PixelImage image = render(frame_);
    // Camera 1 is the weapon's own 40-degree lens; projecting through the main camera would give
    // the wrong pixel for a point off the axis. The point is raised to y = 0.3 to clear the white
    // line at y = 0, while the next check looks straight at the spark and the line.
    const glm::u8vec4 middle = at(image, project(frame_, {0, 0.3f, 5}, 1));
    EXPECT_TRUE(near(middle, kBlue)) << ::testing::PrintToString(middle);
    EXPECT_TRUE(near(at(image, project(frame_, {0, 0, 5}, 1)), kBlue)) << "the spark, the line and the world's glass stay behind";
    const glm::u8vec4 glass = at(image, project(frame_, {1.2f, 0.2f, 5}, 1));  // above the line
    // Half the glass plus half the wall: 0.5 * (1, 1, 0) + 0.5 * (0.9, 0.1, 0.1) = (0.95, 0.55,
    // 0.05). Blending over the green sky or over black would miss this.
    EXPECT_TRUE(near(glass, {0.95f, 0.55f, 0.05f, 1}, 8)) << "the weapon's glass over the red wall: " << ::testing::PrintToString(glass);
    EXPECT_EQ(renderer_->stats().cameras, 2);
}

TEST_P(RendererPictures, LayersOutsideTheCullingMaskAreNotDrawn) {
    basicFrame(frame_);
    // All bits but the fifth, then the fifth alone: the same mesh goes from hidden to shown with
    // no other change to the frame.
    frame_.cameras[0].cullingMask = ~(1u << 5);
    frame_.meshes.push_back(box({0, 0, 5}, 1.0f, kRed, 5));
    EXPECT_TRUE(near(render(frame_).at(160, 90), kBlack));
    frame_.cameras[0].cullingMask = 1u << 5;
    EXPECT_TRUE(near(render(frame_).at(160, 90), kRed));
}

TEST_P(RendererPictures, ACameraClearsAndDrawsOnlyItsViewport) {
    basicFrame(frame_, kWhite);
    CameraView right = frame_.cameras[0];
    right.depth = 1.0f;
    // Viewports are fractions of the screen, so this one covers columns 160 to 319. In GL a clear
    // ignores the viewport and obeys the scissor box, so white surviving at x = 40 shows that the
    // second camera's clear was confined to its half.
    right.viewport = {0.5f, 0.0f, 0.5f, 1.0f};
    right.backgroundColor = {0, 1, 0, 1};
    frame_.cameras.push_back(right);
    const PixelImage image = render(frame_);
    EXPECT_TRUE(near(image.at(40, 90), kWhite));
    EXPECT_TRUE(near(image.at(280, 90), {0, 1, 0, 1}));
}

TEST_P(RendererPictures, ScreenPartsNoCameraCoversStartBlackEveryFrame) {
    basicFrame(frame_, kWhite);
    // Fills the whole framebuffer with white first. Without this draw, the right half could be
    // black simply because nothing had touched it.
    render(frame_);
    frame_.cameras[0].viewport = {0.0f, 0.0f, 0.5f, 1.0f};  // only the left half now
    const PixelImage image = render(frame_);
    EXPECT_TRUE(near(image.at(40, 90), kWhite));
    EXPECT_TRUE(near(image.at(280, 90), kBlack));  // not the white of the frame before
}

// A renderer whose 3-D passes come later draws a screen of clears and text at once, and builds those
// passes by itself for the first frame that has a world in it (or when asked), drawing what a renderer
// built whole draws.
TEST_P(RendererPictures, WorldPassesLeftForLaterStillDrawTheScreenAndThenTheWorld) {
    RendererOptions later;
    later.worldPassesLater = true;
    struct Case {
        const char* name;
        bool askFirst;  // prepareWorldPasses() before the world's first frame
    };
    for (const Case& c : {Case{"built by the first frame with a world", false}, Case{"built when asked", true}}) {
        SCOPED_TRACE(c.name);
        // The renderer from SetUp() was initialized with default options, so a new one replaces it
        // on the same window. The context stays open throughout, as the old renderer's GL objects
        // need it when they are released.
        renderer_ = std::make_unique<Renderer>();
        std::string error;
        ASSERT_TRUE(renderer_->initialize(window_->graphics(), later, &error)) << error;

        basicFrame(frame_, kWhite);
        UiText text;
        text.rect = {40, 60, 240, 50};
        text.pixelSize = 32;
        text.color = kBlack;
        frame_.addUiText("Sightline 42", text);
        // This frame has no meshes, so it must work before the world passes exist.
        const PixelImage splash = render(frame_);
        EXPECT_TRUE(near(splash.at(10, 10), kWhite));
        EXPECT_GT(countDifferent(splash, text.rect, kWhite), 300);

        if (c.askFirst) {
            ASSERT_TRUE(renderer_->prepareWorldPasses(&error)) << error;
        }
        const glm::vec3 place{0, 0, 8};
        basicFrame(frame_);
        frame_.meshes.push_back(box(place, 1.0f, kRed));
        const PixelImage world = render(frame_);
        EXPECT_TRUE(near(at(world, project(frame_, place)), kRed));
        EXPECT_EQ(renderer_->stats().meshInstances, 1);
        // By now the passes exist in both cases, built by the draw or by the earlier request, and
        // asking again must still report success.
        EXPECT_TRUE(renderer_->prepareWorldPasses(&error)) << "a second call finds them built";
    }

    // A scope over a plain clear (no world drawn) is enough to build them too.
    renderer_ = std::make_unique<Renderer>();
    std::string error;
    ASSERT_TRUE(renderer_->initialize(window_->graphics(), later, &error)) << error;
    basicFrame(frame_, kWhite);
    // The frame has no meshes, so the scope alone has to bring the passes in. The pixel at 185,
    // 115 is about 35 pixels from the centre, inside the lens, while 10, 10 is far outside it.
    frame_.scope.enabled = true;
    const PixelImage scoped = render(frame_);
    EXPECT_TRUE(near(scoped.at(10, 10), kBlack, 10)) << ::testing::PrintToString(scoped.at(10, 10));
    EXPECT_TRUE(near(scoped.at(185, 115), kWhite, 10));
}

TEST_P(RendererPictures, TheSkyRunsFromTopColourThroughTheHorizonToTheBottomColour) {
    basicFrame(frame_);
    frame_.cameras[0].clear = CameraClear::Sky;
    // Half of 120 degrees is 60, so the top and bottom rows look steeply up and down, well away
    // from the horizon.
    frame_.cameras[0].verticalFovDegrees = 120.0f;
    frame_.sky.top = {0, 0, 1};
    frame_.sky.horizon = {1, 1, 1};
    frame_.sky.bottom = {1, 0, 0};
    const PixelImage image = render(frame_);
    const glm::u8vec4 top = image.at(160, 0), middle = image.at(160, 90), bottom = image.at(160, 179);
    // Blue is full in both the white horizon and the blue top, so it stays high all the way up.
    // Red tells how far the blend has gone: below 120 of 255 means more than half way to the top
    // colour. At the bottom the two channels swap roles.
    EXPECT_GT(top.b, 200);
    EXPECT_LT(top.r, 120);
    EXPECT_TRUE(near(middle, {1, 1, 1, 1}, 30)) << ::testing::PrintToString(middle);
    EXPECT_GT(bottom.r, 200);
    EXPECT_LT(bottom.b, 120);
}

TEST_P(RendererPictures, FogTurnsFarObjectsIntoTheFogColour) {
    basicFrame(frame_);
    frame_.meshes.push_back(box({0, 0, 100}, 20.0f, kRed));
    // The values are enabled, colour, start and end. The box at 100 is beyond the end at 50, so
    // nothing of its red may remain. Moving the start to 200 clears the box, and the last part
    // restores the first range with fog switched off, so there the flag alone decides.
    frame_.fog = {true, {0.2f, 0.8f, 0.3f}, 10.0f, 50.0f};
    EXPECT_TRUE(near(render(frame_).at(160, 90), {0.2f, 0.8f, 0.3f, 1}));
    frame_.fog.start = 200.0f;
    frame_.fog.end = 400.0f;
    EXPECT_TRUE(near(render(frame_).at(160, 90), kRed));
    frame_.fog.enabled = false;
    frame_.fog.start = 10.0f;
    frame_.fog.end = 50.0f;
    EXPECT_TRUE(near(render(frame_).at(160, 90), kRed));
}

TEST_P(RendererPictures, TranslucentMeshesBlendOverOpaqueOnes) {
    basicFrame(frame_);
    // Drawing in listed order would fail either way: if the glass wrote depth it would hide the
    // red box and leave (0, 0, 0.5), and if it did not, the red would cover it. Opaque first gives
    // 0.5 * blue + 0.5 * red = (0.5, 0, 0.5).
    frame_.meshes.push_back(box({0, 0, 4}, 1.0f, {0, 0, 1, 0.5f}));  // in front, listed first
    frame_.meshes.push_back(box({0, 0, 8}, 4.0f, {1, 0, 0, 1}));
    EXPECT_TRUE(near(render(frame_).at(160, 90), {0.5f, 0, 0.5f, 1}, 8));
}

TEST_P(RendererPictures, LibraryMeshesAreDrawnByTheirId) {
    MeshLibrary library;
    MeshData triangle;
    // The corners run clockwise as seen from the camera. Reversing them would turn the triangle's
    // back to the viewer, and back faces are culled.
    triangle.positions = {{-1, -1, 0}, {0, 1, 0}, {1, -1, 0}};
    triangle.normals.assign(3, glm::vec3(0, 0, -1));
    triangle.indices = {0, 1, 2};
    const uint32_t id = library.add(triangle);
    basicFrame(frame_);
    // The frame keeps a pointer, so the library has to stay alive until the frame has been drawn.
    frame_.meshLibrary = &library;
    MeshInstance m = box({0, 0, 5}, 2.0f, kRed);
    m.primitive = PrimitiveKind::Mesh;
    m.meshId = id;
    frame_.meshes.push_back(m);
    const PixelImage image = render(frame_);
    EXPECT_TRUE(near(image.at(160, 95), kRed));
    EXPECT_TRUE(near(image.at(125, 60), kBlack));  // above the slanted edge: outside the triangle
}

TEST_P(RendererPictures, ALineIsDrawnAcrossTheView) {
    basicFrame(frame_);
    const glm::vec3 points[2] = {{-10, 0, 10}, {10, 0, 10}};
    LineStrip line;
    line.startWidth = line.endWidth = 0.3f;
    line.startColor = line.endColor = kRed;
    frame_.addLine(points, 2, line);
    const PixelImage image = render(frame_);
    EXPECT_TRUE(near(image.at(160, 90), kRed));
    // Far left of the centre but on the same row, so the strip must stretch across the view; the
    // next check, 30 pixels above, shows that it stays thin.
    EXPECT_TRUE(near(image.at(40, 90), kRed));
    EXPECT_TRUE(near(image.at(160, 60), kBlack));
}

TEST_P(RendererPictures, ParticlesAreSoftRoundSprites) {
    basicFrame(frame_);
    Particle p;
    p.position = {0, 0, 5};
    p.size = 2.0f;
    p.color = kWhite;
    frame_.particles.push_back(p);
    const PixelImage image = render(frame_);
    EXPECT_TRUE(near(image.at(160, 90), kWhite));
    // A size of 2 puts the quad's edges 1 from its centre. This point is 0.95 along both axes, so
    // it is on the quad, yet 1.34 from the centre and outside a disc of radius 1.
    const glm::vec2 corner = project(frame_, {0.95f, 0.95f, 5});  // inside the quad, outside the disc
    EXPECT_TRUE(near(at(image, corner), kBlack));
}

// ---- screen overlays ---------------------------------------------------------------------------------------

TEST_P(RendererPictures, TheScopeDarkensAroundTheCentreOnlyWhenOn) {
    basicFrame(frame_, kWhite);
    // The outside points are 100 pixels or more from the centre and the inside ones about 35, so
    // the lens edge may lie anywhere between. The inside points are off the centre's row and
    // column, clear of the reticle's lines.
    const glm::vec2 outside[] = {{10, 10}, {300, 170}, {160 + 100, 90}};
    const glm::vec2 inside[] = {{160 + 25, 90 + 25}, {160 - 30, 90 - 20}};
    frame_.scope.enabled = false;
    PixelImage image = render(frame_);
    for (glm::vec2 p : outside) EXPECT_TRUE(near(at(image, p), kWhite));
    frame_.scope.enabled = true;
    image = render(frame_);
    for (glm::vec2 p : outside) EXPECT_TRUE(near(at(image, p), kBlack, 10)) << ::testing::PrintToString(at(image, p));
    for (glm::vec2 p : inside) EXPECT_TRUE(near(at(image, p), kWhite, 10)) << ::testing::PrintToString(at(image, p));
    EXPECT_LT(image.at(160, 90).r, 128);  // the reticle crosses the centre
}

TEST_P(RendererPictures, ADamageMarkLightsTheScreenEdgeTowardsItsDirection) {
    struct MarkCase {
        const char* what;
        float angle;
        glm::ivec2 lit, dark;
    };
    // Zero is the top of the screen and angles grow clockwise, so a quarter turn (1.5707963) is
    // right and its negative is left. The unlit pixel is on the opposite edge, which catches a
    // flipped sign.
    const MarkCase cases[] = {{"right", 1.5707963f, {318, 90}, {2, 90}},
                              {"top", 0.0f, {160, 1}, {160, 178}},
                              {"left", -1.5707963f, {2, 90}, {318, 90}}};
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.what);
        basicFrame(frame_);
        DamageMark mark;
        mark.angleRadians = c.angle;
        mark.color = {1, 0, 0, 1};
        frame_.damageMarks.push_back(mark);
        const PixelImage image = render(frame_);
        EXPECT_GT(image.at(c.lit.x, c.lit.y).r, 150);
        EXPECT_LT(image.at(c.dark.x, c.dark.y).r, 10);
        EXPECT_LT(image.at(160, 90).r, 10);
    }
}

// ---- UI ----------------------------------------------------------------------------------------------------

TEST_P(RendererPictures, UiItemsDrawInTheirListedOrder) {
    // The rects overlap in columns 100 to 149 and rows 70 to 109. The pixel at 120, 90 is in the
    // overlap and follows the order; the other two lie in one rect alone and must not change with
    // it.
    for (bool blueLast : {true, false}) {
        basicFrame(frame_);
        UiRect red, blue;
        red.rect = {50, 50, 100, 60};
        red.color = kRed;
        blue.rect = {100, 70, 100, 60};
        blue.color = kBlue;
        frame_.addUiRect(blueLast ? red : blue);
        frame_.addUiRect(blueLast ? blue : red);
        const PixelImage image = render(frame_);
        EXPECT_TRUE(near(image.at(120, 90), blueLast ? kBlue : kRed));
        EXPECT_TRUE(near(image.at(60, 55), kRed));
        EXPECT_TRUE(near(image.at(190, 125), kBlue));
    }
}

TEST_P(RendererPictures, FillAmountsHideTheUnfilledPart) {
    struct FillCase {
        const char* what;
        FillMethod method;
        uint8_t origin;
        glm::vec2 filled, empty;  // fractions of the rect, origin top-left
    };
    // What the origin means depends on the method: the starting side for the straight fills, the
    // turning direction for the radial one.
    const FillCase cases[] = {
        {"horizontal from the left", FillMethod::Horizontal, 0, {0.2f, 0.5f}, {0.8f, 0.5f}},
        {"horizontal from the right", FillMethod::Horizontal, 1, {0.8f, 0.5f}, {0.2f, 0.5f}},
        {"vertical from the bottom", FillMethod::Vertical, 0, {0.5f, 0.8f}, {0.5f, 0.2f}},
        {"vertical from the top", FillMethod::Vertical, 1, {0.5f, 0.2f}, {0.5f, 0.8f}},
        {"radial clockwise", FillMethod::Radial, 0, {0.7f, 0.3f}, {0.3f, 0.3f}},
        {"radial counter-clockwise", FillMethod::Radial, 1, {0.3f, 0.3f}, {0.7f, 0.3f}},
    };
    const PixelRect area{60, 20, 200, 140};
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.what);
        basicFrame(frame_);
        UiRect rect;
        rect.rect = area;
        rect.color = kWhite;
        rect.fill = c.method;
        rect.fillOrigin = c.origin;
        // A quarter turn starting at the top fills one upper quadrant, the right one when
        // clockwise. The radial samples (0.7, 0.3) and (0.3, 0.3) fall at pixels 200, 62 and 120,
        // 62, one in each upper quadrant.
        rect.fillAmount = c.method == FillMethod::Radial ? 0.25f : 0.5f;
        frame_.addUiRect(rect);
        const PixelImage image = render(frame_);
        const auto sample = [&](glm::vec2 f) { return at(image, {area.x + f.x * area.width, area.y + f.y * area.height}); };
        EXPECT_TRUE(near(sample(c.filled), kWhite));
        EXPECT_TRUE(near(sample(c.empty), kBlack));
    }
}

TEST_P(RendererPictures, CirclesAndRingsAreCutFromTheirRect) {
    basicFrame(frame_);
    UiRect circle;
    circle.rect = {20, 40, 100, 100};
    circle.shape = UiShape::Circle;
    circle.color = kWhite;
    frame_.addUiRect(circle);
    UiRect ring = circle;
    ring.rect.x = 180;
    ring.shape = UiShape::Ring;
    ring.shapeParam = 0.3f;
    frame_.addUiRect(ring);
    const PixelImage image = render(frame_);
    EXPECT_TRUE(near(image.at(70, 90), kWhite));   // circle centre
    // The circle's centre is 70, 90 and its radius 50. This pixel is 47 away on both axes, about
    // 66 in all, so it is in the rect but outside the circle.
    EXPECT_TRUE(near(image.at(23, 43), kBlack));   // circle's rect corner
    EXPECT_TRUE(near(image.at(230, 90), kBlack));  // ring centre
    // 42 of the 50-pixel radius, which falls within the ring's band.
    EXPECT_TRUE(near(image.at(230 + 42, 90), kWhite));
    EXPECT_TRUE(near(image.at(183, 43), kBlack));
}

TEST_P(RendererPictures, ImagesAreTintedAndAMissingImageFallsBackToItsTint) {
    uint8_t pixels[4 * 4 * 4];
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = pixels + (y * 4 + x) * 4;
            // The left two columns are red and the right two green. Stretched over 160 pixels,
            // each column is 40 wide, so the samples at x = 40 and x = 160 hit the middle of the
            // first and last columns, away from the seam where filtering could mix them.
            p[0] = x < 2 ? 255 : 0;
            p[1] = x < 2 ? 0 : 255;
            p[2] = 0;
            p[3] = 255;
        }
    }
    renderer_->registerImage("halves", 4, 4, pixels);
    basicFrame(frame_);
    UiRect image;
    image.rect = {20, 20, 160, 80};
    image.shape = UiShape::Image;
    image.image = frame_.imageId("halves");
    frame_.addUiRect(image);
    UiRect missing = image;
    missing.rect = {200, 120, 100, 50};
    missing.image = frame_.imageId("no-such-image");
    missing.color = kBlue;
    frame_.addUiRect(missing);
    // Capturing has to start before the first render, which is where the missing name is reported;
    // the second render shows that it is not repeated.
    LogCapture log;
    const PixelImage picture = render(frame_);
    render(frame_);
    EXPECT_EQ(log.count("no-such-image"), 1);  // reported once, not every frame
    EXPECT_TRUE(near(picture.at(40, 60), {1, 0, 0, 1}));
    EXPECT_TRUE(near(picture.at(160, 60), {0, 1, 0, 1}));
    EXPECT_TRUE(near(picture.at(250, 145), kBlue));
}

TEST_P(RendererPictures, TextInksPixelsInsideItsRectAndNowhereElse) {
    basicFrame(frame_, kWhite);
    UiText text;
    text.rect = {40, 60, 240, 50};
    text.pixelSize = 32;
    text.color = kBlack;
    text.alignH = TextAlignH::Center;
    text.alignV = TextAlignV::Middle;
    frame_.addUiText("Sightline 42", text);
    const PixelImage image = render(frame_);
    EXPECT_GT(countDifferent(image, text.rect, kWhite), 300);
    // The text's rect covers rows 60 to 109. The bands checked here and below end at row 57 and
    // start at row 112, leaving two rows on each side for smoothed edges.
    EXPECT_EQ(countDifferent(image, {0, 0, 320, 58}, kWhite), 0);
    EXPECT_EQ(countDifferent(image, {0, 112, 320, 68}, kWhite), 0);
}

TEST_P(RendererPictures, TextAlignmentMovesTheInk) {
    struct AlignCase {
        TextAlignH align;
        float low, high;  // where the ink's centre may lie, as a fraction of the rect's width
    };
    // The ranges do not touch, so text drawn with one alignment cannot pass for another.
    const AlignCase cases[] = {{TextAlignH::Left, 0.0f, 0.3f}, {TextAlignH::Center, 0.4f, 0.6f}, {TextAlignH::Right, 0.7f, 1.0f}};
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        basicFrame(frame_);
        UiText text;
        text.rect = {10, 40, 300, 40};
        text.pixelSize = 24;
        text.alignH = c.align;
        frame_.addUiText("FIRE", text);
        const PixelImage image = render(frame_);
        double sum = 0, count = 0;
        for (int y = 40; y < 80; ++y) {
            for (int x = 10; x < 310; ++x) {
                if (image.at(x, y).r > 128) {
                    sum += x;
                    ++count;
                }
            }
        }
        // Stops before the division below when there is too little ink to measure, including none
        // at all.
        ASSERT_GT(count, 20);
        // The mean column of the bright pixels as a fraction of the rect: a mean of 160 gives (160
        // - 10) / 300 = 0.5.
        const double centre = (sum / count - 10.0) / 300.0;
        EXPECT_GE(centre, c.low);
        EXPECT_LE(centre, c.high);
    }
}

TEST_P(RendererPictures, TheDeveloperOverlayIsOffByDefaultAndDrawsWhenSwitchedOn) {
    basicFrame(frame_);
    EXPECT_FALSE(renderer_->developerOverlay());
    PixelImage image = render(frame_);
    EXPECT_EQ(countDifferent(image, {0, 0, 320, 180}, kBlack), 0);
    // The switch belongs to the renderer and not to the frame, so the same frame is drawn twice
    // with different results.
    renderer_->setDeveloperOverlay(true);
    image = render(frame_);
    EXPECT_GT(countDifferent(image, {0, 0, 320, 180}, kBlack), 100);
}

// ---- screenshots -------------------------------------------------------------------------------------------

TEST_P(RendererPictures, AScreenshotIsAPngWithTheTopRowFirst) {
    basicFrame(frame_);
    UiRect strip;
    strip.rect = {0, 0, 320, 10};
    strip.color = kRed;
    frame_.addUiRect(strip);
    // Draws without reading back, since saveScreenshot() takes its pixels from the framebuffer
    // this leaves. GL reads rows from the bottom up and a PNG stores them from the top, so the
    // strip also checks the flip.
    renderer_->draw(frame_, kScreen);
    // The dialect's number is part of the name, so the two runs do not overwrite each other's
    // file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("sightline_screenshot_" + std::to_string(static_cast<int>(GetParam())) + ".png")).string();
    ASSERT_TRUE(saveScreenshot(path, kScreen));
    int width = 0, height = 0, channels = 0;
    // Asking for 4 channels fixes the stride at 4 bytes a pixel whatever the file holds. The last
    // row then begins at byte 179 * 320 * 4 = 229120.
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 180);
    EXPECT_GT(pixels[0], 200);                     // top-left: the red strip
    EXPECT_LT(pixels[(179 * 320) * 4 + 0], 10);    // bottom-left: background
    stbi_image_free(pixels);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace sl::testing
