// A world's rendering components drawn end to end: components, frame builder, renderer, pixels.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render_model/render_components.h"
#include "engine/render_model/render_frame_builder.h"
#include "offscreen_fixture.h"

namespace sl::testing {
namespace {

// An empty subclass gives these tests a suite name of their own, so they can be instantiated apart
// from other users of OffscreenRender.
class WorldPictures : public OffscreenRender {};

INSTANTIATE_TEST_SUITE_P(Dialects, WorldPictures, ::testing::Values(Dialect::DesktopGl, Dialect::Gles), dialectName);

TEST_P(WorldPictures, AWorldsCameraAndRenderersMakeThePicture) {
    World world;
    GameObject& eye = world.createObject("Main Camera");
    eye.setTag("MainCamera");
    Camera* camera = eye.addComponent<Camera>();
    camera->clearFlags = CameraClear::SolidColor;
    camera->backgroundColor = {0, 0, 0, 1};
    GameObject& crate = world.createObject("Crate");
    crate.transform().setPosition({0, 0, 6});
    MeshRenderer* renderer = crate.addComponent<MeshRenderer>();
    renderer->color = {0.1f, 0.9f, 0.2f, 1};
    // Without lighting the pixel must match the renderer's colour itself, so no shading has to be
    // worked out.
    renderer->lit = false;

    RenderFrameBuilder builder;
    RenderFrame frame;
    builder.build(world, frame, kScreen);
    EXPECT_TRUE(near(render(frame).at(160, 90), {0.1f, 0.9f, 0.2f, 1}));

    renderer->setEnabled(false);
    // The same builder and frame are used again, so a crate left over from the previous build
    // would still show here.
    builder.build(world, frame, kScreen);
    EXPECT_TRUE(near(render(frame).at(160, 90), {0, 0, 0, 1}));

    camera->setEnabled(false);  // no camera at all: the screen is cleared to black
    // The crate is switched on again so that the black pixel can only come from the missing
    // camera.
    renderer->setEnabled(true);
    builder.build(world, frame, kScreen);
    EXPECT_TRUE(near(render(frame).at(160, 90), {0, 0, 0, 1}));
}

}  // namespace
}  // namespace sl::testing
