// RenderFrame: reuse without allocation, pooled line points and texts, image ids.
#include "engine/render_model/render_frame.h"

#include <gtest/gtest.h>

#include "allocation_counter.h"

namespace sl {
namespace {

// Frames are filled by hand here, without a world or a builder, to check the storage rules the
// builder relies on. Lines and texts refer to ranges in shared pools, and uiOrder refers to
// entries in the separate rectangle and text lists. This helper clears the frame and then puts in
// something of each kind, including a text too long for a small string buffer, so that a heap
// allocation per text would show up in the allocation count.
void fillTypicalFrame(RenderFrame& frame) {
    frame.clear();
    frame.cameras.push_back(CameraView{});
    for (int i = 0; i < 50; ++i) frame.meshes.push_back(MeshInstance{});
    const glm::vec3 points[3] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}};
    frame.addLine(points, 3, LineStrip{});
    for (int i = 0; i < 20; ++i) frame.particles.push_back(Particle{});
    frame.damageMarks.push_back(DamageMark{});
    UiRect rect;
    rect.image = frame.imageId("crosshair");
    frame.addUiRect(rect);
    frame.addUiText("A text long enough not to fit a small string buffer", UiText{});
    frame.addUiText("AMMO 30 / 30", UiText{});
}

TEST(RenderFrame, RefillingTheSameFrameAllocatesNothing) {
    RenderFrame frame;
    fillTypicalFrame(frame);  // first frame: the lists grow
    const long before = allocationCount();
    // Refilled twice, since a list that gave up its storage in clear would have to allocate again
    // here.
    fillTypicalFrame(frame);
    fillTypicalFrame(frame);
    EXPECT_EQ(allocationCount(), before);
}

TEST(RenderFrame, ClearEmptiesPerFrameListsButKeepsSettingsAndImageNames) {
    RenderFrame frame;
    fillTypicalFrame(frame);
    // Set after the fill, so that the clear below is the one being tested.
    frame.fog.enabled = true;
    frame.scope.enabled = true;
    frame.clear();
    EXPECT_TRUE(frame.cameras.empty());
    EXPECT_TRUE(frame.meshes.empty());
    EXPECT_TRUE(frame.lines.empty());
    EXPECT_TRUE(frame.linePoints.empty());
    EXPECT_TRUE(frame.particles.empty());
    EXPECT_TRUE(frame.damageMarks.empty());
    EXPECT_TRUE(frame.uiOrder.empty());
    EXPECT_TRUE(frame.textPool.empty());
    EXPECT_TRUE(frame.fog.enabled);
    EXPECT_TRUE(frame.scope.enabled);
    // The first name registered gets id 1. It has to survive clear, or an id kept from an earlier
    // frame would no longer lead to its image.
    EXPECT_EQ(frame.imageName(1), "crosshair");
}

TEST(RenderFrame, LinesShareOnePointPool) {
    RenderFrame frame;
    const glm::vec3 a[2] = {{0, 0, 0}, {1, 0, 0}};
    const glm::vec3 b[3] = {{5, 0, 0}, {6, 0, 0}, {7, 0, 0}};
    LineStrip style;
    style.startWidth = 0.2f;
    frame.addLine(a, 2, style);
    // addLine returns the index of the new strip and fills in its point range itself, so one style
    // can serve both lines.
    const uint32_t second = frame.addLine(b, 3, style);
    ASSERT_EQ(frame.lines.size(), 2u);
    // Line a took pool slots 0 and 1, so b starts at 2 and its last point sits in slot 4.
    EXPECT_EQ(frame.lines[second].firstPoint, 2u);
    EXPECT_EQ(frame.lines[second].pointCount, 3u);
    EXPECT_FLOAT_EQ(frame.lines[second].startWidth, 0.2f);
    EXPECT_EQ(frame.linePoints[frame.lines[second].firstPoint + 2], glm::vec3(7, 0, 0));
}

TEST(RenderFrame, UiItemsKeepTheirOrderAcrossKinds) {
    RenderFrame frame;
    frame.addUiRect(UiRect{});
    frame.addUiText("first", UiText{});
    frame.addUiRect(UiRect{});
    frame.addUiText("second", UiText{});
    ASSERT_EQ(frame.uiOrder.size(), 4u);
    EXPECT_EQ(frame.uiOrder[0].kind, UiItemKind::Rect);
    EXPECT_EQ(frame.uiOrder[1].kind, UiItemKind::Text);
    // The index counts within its own kind: the third item drawn is the second rectangle, hence 1
    // and not 2.
    EXPECT_EQ(frame.uiOrder[2].index, 1u);
    EXPECT_EQ(frame.textOf(frame.uiTexts[frame.uiOrder[3].index]), "second");
    EXPECT_EQ(frame.textOf(frame.uiTexts[0]), "first");
}

TEST(RenderFrame, ImageIdsAreStableAndZeroMeansNone) {
    RenderFrame frame;
    const ImageId scope = frame.imageId("scope");
    const ImageId button = frame.imageId("button");
    EXPECT_NE(scope, 0);
    EXPECT_NE(scope, button);
    // Asked for again after another name was added, the same name must give back its first id.
    EXPECT_EQ(frame.imageId("scope"), scope);
    EXPECT_EQ(frame.imageId(""), 0);
    EXPECT_EQ(frame.imageName(0), "");
    // An id that was never handed out reads as an empty name instead of failing.
    EXPECT_EQ(frame.imageName(99), "");
    EXPECT_EQ(frame.imageName(button), "button");
}

}  // namespace
}  // namespace sl
