// Camera component: the main camera by tag and the screen conversions in bottom-left pixels.
#include "engine/render_model/camera.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render_model/render_scene.h"

namespace sl {
namespace {

TEST(CameraComponent, TheMainCameraIsTheEnabledOneTaggedMainCamera) {
    World world;
    EXPECT_EQ(Camera::main(world), nullptr);
    // This camera is enabled and created first but has no tag, so a lookup that took the first
    // enabled camera would fail here, as would one falling back to it once the tagged camera is
    // disabled.
    world.createObject("Weapon Camera").addComponent<Camera>();
    GameObject& object = world.createObject("Main Camera");
    object.setTag("MainCamera");
    Camera* camera = object.addComponent<Camera>();
    EXPECT_EQ(Camera::main(world), camera);
    camera->setEnabled(false);
    EXPECT_EQ(Camera::main(world), nullptr);
}

TEST(CameraComponent, ScreenPointsCountFromTheBottomLeft) {
    World world;
    // The conversions below take no size argument; the expected centre (640, 360) is half of what
    // is set here.
    world.system<RenderScene>().setScreenSize({1280, 720});
    GameObject& object = world.createObject("Camera");
    object.transform().setPosition({0, 2, 0});
    Camera* camera = object.addComponent<Camera>();
    const glm::vec3 centre = camera->worldToScreenPoint({0, 2, 10});
    EXPECT_NEAR(centre.x, 640.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 360.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    const glm::vec3 high = camera->worldToScreenPoint({0, 5, 10});
    EXPECT_GT(high.y, 360.0f);  // above the centre: a larger y
    // A point behind the camera still gives a result, marked by a negative z, unlike the empty
    // optional of the free worldToScreen.
    EXPECT_LT(camera->worldToScreenPoint({0, 2, -10}).z, 0.0f);

    const glm::vec3 back = camera->screenToWorldPoint({high.x, high.y, high.z});
    EXPECT_NEAR(back.y, 5.0f, 1e-3f);
    const ViewRay ray = camera->screenPointToRay({640, 720});  // top edge, centre
    EXPECT_GT(ray.direction.y, 0.0f);
    EXPECT_EQ(ray.origin, glm::vec3(0, 2, 0));
}

}  // namespace
}  // namespace sl
