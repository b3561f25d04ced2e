// Models drawn end to end: a ModelRenderer in a world, the frame builder, the model pass, pixels. The
// fixture's quads face +Z in the file; the camera looks back at them from +Z.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "engine/model/model_renderer.h"
#include "engine/motion/animation.h"
#include "engine/render_model/render_components.h"
#include "engine/render_model/render_frame_builder.h"
#include "offscreen_fixture.h"

namespace sl::testing {
namespace {

class ModelPictures : public OffscreenRender {
protected:
    // A camera 3 m in front of the point `at`, looking back at it (towards -Z), and the model `name`.
    PixelImage look(const char* name, glm::vec3 at, bool lit = false, const char* clip = nullptr) {
        World world;
        GameObject& eye = world.createObject("Main Camera");
        eye.setTag("MainCamera");
        eye.transform().setPosition(at + glm::vec3(0, 0, 3));
        eye.transform().setLocalEulerAngles({0, 180, 0});
        Camera* camera = eye.addComponent<Camera>();
        camera->clearFlags = CameraClear::SolidColor;
        camera->backgroundColor = {0, 0, 0, 1};
        GameObject& object = world.createObject("Model");
        object.setActive(false);
        auto* model = object.addComponent<ModelRenderer>();
        model->model = name;
        model->lit = lit;
        if (clip) model->clip = clip;
        object.setActive(true);
        world.step(1.0 / 60);
        RenderFrame frame;
        RenderFrameBuilder().build(world, frame, kScreen);
        return render(frame);
    }
    static float luminance(glm::u8vec4 p) { return (p.r + p.g + p.b) / 765.0f; }
};

INSTANTIATE_TEST_SUITE_P(Dialects, ModelPictures, ::testing::Values(Dialect::DesktopGl, Dialect::Gles), dialectName);

const char* const kQuads = "textured";

TEST_P(ModelPictures, AMaterialsTextureEmissionAndColourShowAsTheyShould) {
    // The fixture's quads are in the model tests' folder; the game's assets come back after.
    const std::string assets = Resources::assetsDir();
    Resources::setAssetsDir(std::string(SIGHTLINE_SOURCE_DIR) + "/tests/engine/model/fixtures");
    struct Restore {
        std::string dir;
        ~Restore() { Resources::setAssetsDir(dir); }
    } restore{assets};
    // The file's quad at x 0..1 is the engine's -1..0 (mirrored), and so on for the others.
    {
        const PixelImage image = look(kQuads, {-0.5f, 0.5f, 0});
        float darkest = 1, lightest = 0;
        for (int dy = -30; dy <= 30; dy += 10)
            for (int dx = -30; dx <= 30; dx += 10) {
                darkest = std::min(darkest, luminance(image.at(160 + dx, 90 + dy)));
                lightest = std::max(lightest, luminance(image.at(160 + dx, 90 + dy)));
            }
        EXPECT_LT(darkest, 0.25f) << "the checker's dark squares";
        EXPECT_GT(lightest, 0.9f) << "the checker's light squares";
    }
    EXPECT_TRUE(near(look(kQuads, {-2.0f, 0.5f, 0}).at(160, 90), {1.0f, 1.0f, 0.9f, 1}, 8)) << "base colour plus emission";
    EXPECT_TRUE(near(look(kQuads, {-3.5f, 0.5f, 0}).at(160, 90), {0.2f, 0.4f, 0.8f, 1}, 8)) << "a plain colour";
}

TEST_P(ModelPictures, ASkinnedPersonIsDrawnWhereItStandsAndLitFromTheFront) {
    const PixelImage image = look("people/man_a", {0, 1.1f, 0}, true, "unarmed_idle_01");
    EXPECT_GT(luminance(image.at(160, 90)), 0.0f) << "the body at the centre";
    EXPECT_TRUE(near(image.at(10, 90), {0, 0, 0, 1})) << "nothing beside it";
    EXPECT_TRUE(near(image.at(160, 5), {0, 0, 0, 1})) << "nothing far above the head";
}

}  // namespace
}  // namespace sl::testing
