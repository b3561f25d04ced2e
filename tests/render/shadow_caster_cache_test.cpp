// The still casters' cached shadow map: when it is drawn again, which casters it holds, and that a frame
// drawn over the cache looks exactly as one whose shadow map was drawn whole.
#include "render/shadow_caster_cache.h"

#include <gtest/gtest.h>

#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>

#include "offscreen_fixture.h"
#include "render/samples/demo_scenes.h"

namespace sl {
namespace {

ShadowCaster rigid(uint64_t hash) {
    ShadowCaster c;
    c.hash = hash;
    return c;
}

ShadowCaster skinned() {
    ShadowCaster c;
    c.rigid = false;
    c.model = true;
    return c;
}

std::vector<bool> cachedFlags(const std::vector<ShadowCaster>& casters) {
    std::vector<bool> flags;
    for (const ShadowCaster& c : casters) flags.push_back(c.cached);
    return flags;
}

class ShadowCasterCacheTest : public ::testing::Test {
protected:
    // Plans a frame of these casters with the key's box; returns whether the cache was drawn again.
    bool frame(std::vector<ShadowCaster> casters, float boxShift = 0.0f) {
        key_.viewProjection = glm::translate(glm::mat4(1.0f), glm::vec3(boxShift, 0, 0));
        key_.mapSize = 768;
        last_ = std::move(casters);
        return cache_.plan(key_, last_);
    }
    ShadowCasterCache cache_;
    ShadowCacheKey key_;
    std::vector<ShadowCaster> last_;
};

TEST_F(ShadowCasterCacheTest, StillCastersAreDrawnOnceAndPeopleEveryFrame) {
    EXPECT_TRUE(frame({rigid(1), rigid(2), skinned()})) << "the first frame draws the cache";
    EXPECT_EQ(cachedFlags(last_), (std::vector<bool>{true, true, false}));
    for (int i = 0; i < 100; ++i) ASSERT_FALSE(frame({rigid(2), skinned(), rigid(1)})) << "nothing moved, in any order";
    EXPECT_EQ(cachedFlags(last_), (std::vector<bool>{true, false, true}));
}

TEST_F(ShadowCasterCacheTest, AMovingCasterLeavesTheCacheAndJoinsItAgainOnceItHasStoodStill) {
    frame({rigid(1), rigid(10)});
    EXPECT_TRUE(frame({rigid(1), rigid(11)})) << "a cached caster moved: drawn again without it";
    EXPECT_EQ(cachedFlags(last_), (std::vector<bool>{true, false}));
    for (uint64_t pose = 12; pose < 40; ++pose) ASSERT_FALSE(frame({rigid(1), rigid(pose)})) << "it keeps moving over the cache";
    // It stops: drawn over the cache until it has stood still for the settling frames, then cached.
    int redrawnAfter = 0;
    for (int i = 1; i <= ShadowCasterCache::kSettleFrames + 1 && redrawnAfter == 0; ++i)
        if (frame({rigid(1), rigid(40)})) redrawnAfter = i;
    EXPECT_EQ(redrawnAfter, ShadowCasterCache::kSettleFrames + 1);
    EXPECT_EQ(cachedFlags(last_), (std::vector<bool>{true, true}));
    EXPECT_FALSE(frame({rigid(1), rigid(40)}));
}

TEST_F(ShadowCasterCacheTest, TheBoxMovingOrACachedCasterGoingDrawsTheCacheAgain) {
    frame({rigid(1), rigid(2)});
    frame({rigid(1), rigid(2)});
    EXPECT_TRUE(frame({rigid(1), rigid(2)}, 0.5f)) << "the box moved (the camera turned, the sun moved, the quality changed)";
    EXPECT_EQ(cachedFlags(last_), (std::vector<bool>{true, true})) << "what stood still is cached again";
    EXPECT_TRUE(frame({rigid(1)}, 0.5f)) << "a cached caster went";
    EXPECT_FALSE(frame({rigid(1), rigid(3)}, 0.5f)) << "a new caster is drawn over the cache";
    EXPECT_EQ(cachedFlags(last_), (std::vector<bool>{true, false}));
    cache_.invalidate();
    EXPECT_TRUE(frame({rigid(1), rigid(3)}, 0.5f)) << "after the map was released";
}

TEST_F(ShadowCasterCacheTest, TwoCastersOfOneMeshAtOnePlaceAreEachCounted) {
    frame({rigid(7), rigid(7)});
    EXPECT_EQ(cachedFlags(last_), (std::vector<bool>{true, true}));
    EXPECT_TRUE(frame({rigid(7)})) << "one of the two went";
    EXPECT_FALSE(frame({rigid(7), rigid(7)})) << "it came back: drawn over the cache";
    EXPECT_EQ(cachedFlags(last_), (std::vector<bool>{true, false}));
}

TEST(ShadowCasterHash, MeshPoseAndLayerEachMakeAnotherCaster) {
    const glm::mat4 pose = glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3));
    const uint64_t base = ShadowCasterCache::hashOf(5, pose, 0);
    EXPECT_EQ(base, ShadowCasterCache::hashOf(5, pose, 0));
    EXPECT_NE(base, ShadowCasterCache::hashOf(6, pose, 0));
    EXPECT_NE(base, ShadowCasterCache::hashOf(5, glm::translate(pose, glm::vec3(0, 0, 1e-4f)), 0));
    EXPECT_NE(base, ShadowCasterCache::hashOf(5, pose, 1));
}

}  // namespace

namespace testing {
namespace {

using samples::placement;

// Frames drawn by one renderer, which keeps its cached shadow map from frame to frame, against the same
// frames drawn by a fresh renderer, whose shadow map is drawn whole: the pictures must be the same, pixel
// for pixel, and the shadows where their casters are.
class CachedShadowPictures : public OffscreenRender {
protected:
    void SetUp() override {
        OffscreenRender::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        renderer_->setQuality(0.5f);
        basicFrame(frame_);
        frame_.ambient = glm::vec3(0.4f);
        frame_.light.enabled = true;
        frame_.light.direction = {0, -1, 0};
        frame_.light.color = glm::vec3(1.0f);
        MeshInstance floor;
        floor.primitive = PrimitiveKind::Plane;
        floor.world = placement({0, -2, 15}, glm::quat(1, 0, 0, 0), glm::vec3(4, 1, 4));
        floor.color = {0.5f, 0.5f, 0.5f, 1};
        frame_.meshes.push_back(floor);
        MeshInstance still;  // a 2 m box standing 1 m over the floor on the left
        still.primitive = PrimitiveKind::Cube;
        still.world = placement({-3, 0, 15}, glm::quat(1, 0, 0, 0), glm::vec3(2));
        still.color = {0.8f, 0.2f, 0.2f, 1};
        frame_.meshes.push_back(still);
        frame_.meshes.push_back(still);  // the moving box, placed by moveBox
        moveBox(13);
    }
    void moveBox(float z) { frame_.meshes[2].world = placement({3, 0, z}, glm::quat(1, 0, 0, 0), glm::vec3(2)); }

    PixelImage freshPicture() {
        Renderer fresh;
        std::string error;
        EXPECT_TRUE(fresh.initialize(window_->graphics(), RendererOptions{}, &error)) << error;
        fresh.setQuality(0.5f);
        fresh.draw(frame_, kScreen);
        return readFramebuffer(kScreen);
    }
    int red(const PixelImage& image, glm::vec3 world) {
        const auto point = worldToScreen(frame_.cameras[0], kScreen, world);
        EXPECT_TRUE(point.has_value());
        return point ? image.at(static_cast<int>(point->pixel.x), static_cast<int>(point->pixel.y)).r : 0;
    }
    void expectSameAsFresh(const PixelImage& cached) {
        const PixelImage fresh = freshPicture();
        ASSERT_EQ(cached.rgba.size(), fresh.rgba.size());
        size_t differing = 0;
        for (size_t i = 0; i < cached.rgba.size(); ++i) differing += cached.rgba[i] != fresh.rgba[i] ? 1 : 0;
        EXPECT_EQ(differing, 0u) << "bytes differing from a shadow map drawn whole";
    }
    RenderFrame frame_;
};

INSTANTIATE_TEST_SUITE_P(Dialects, CachedShadowPictures, ::testing::Values(Dialect::DesktopGl, Dialect::Gles), dialectName);

TEST_P(CachedShadowPictures, AMovingCastersShadowMovesAStillOneStaysAndTheSunRedrawsTheCache) {
    // In the sun: 0.5 * (0.4 + 1) = 0.7; in the shade: 0.5 * 0.4 = 0.2.
    const int sunlit = static_cast<int>(0.7f * 255), shade = static_cast<int>(0.2f * 255);
    render(frame_);
    moveBox(14);
    render(frame_);  // the box moved: the cache is drawn again without it
    for (float z : {15.0f, 16.0f, 17.0f}) {
        SCOPED_TRACE(z);
        moveBox(z);
        const PixelImage image = render(frame_);
        EXPECT_EQ(renderer_->stats().shadowCacheRedraws, 0) << "drawn over the cache";
        EXPECT_GE(renderer_->stats().shadowMovingCasters, 1);
        EXPECT_NEAR(red(image, {-3, -2, 15}), shade, 6) << "the still box's shadow stays";
        EXPECT_NEAR(red(image, {3, -2, z}), shade, 6) << "the moving box's shadow is under it";
        EXPECT_NEAR(red(image, {3, -2, z - 1.6f}), sunlit, 6) << "and not where it was";
        expectSameAsFresh(image);
    }
    // The sun turns 45 degrees to the left: the cache is drawn again, the still box's shadow falls to its
    // right; the sunlit floor takes cos 45 degrees of the sun: 0.5 * (0.4 + 0.707).
    frame_.light.direction = glm::normalize(glm::vec3(1, -1, 0));
    const int slantedSunlit = static_cast<int>(0.5f * (0.4f + 0.7071f) * 255);
    const PixelImage turned = render(frame_);
    EXPECT_EQ(renderer_->stats().shadowCacheRedraws, 1);
    EXPECT_NEAR(red(turned, {-1.5f, -2, 15}), shade, 6);
    EXPECT_NEAR(red(turned, {-4.5f, -2, 15}), slantedSunlit, 6);
    expectSameAsFresh(turned);
    // The still box goes: its shadow with it.
    frame_.meshes.erase(frame_.meshes.begin() + 1);
    const PixelImage gone = render(frame_);
    EXPECT_EQ(renderer_->stats().shadowCacheRedraws, 1);
    EXPECT_NEAR(red(gone, {-1.5f, -2, 15}), slantedSunlit, 6);
    expectSameAsFresh(gone);
}

}  // namespace
}  // namespace testing
}  // namespace sl
