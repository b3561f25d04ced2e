// A modelled person allocates while its model is read and bound, never in play: the first pose of each
// clip, the first cross-fade, the first death and the first box a clip's reach is asked for all use
// buffers sized at load. The test program counts its operator new calls (tests/support/allocation_count.h).
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/world.h"
#include "engine/model/bone_follower.h"
#include "engine/model/model_library.h"
#include "engine/model/model_renderer.h"
#include "engine/model/pose_reach.h"
#include "engine/motion/animation.h"
#include "tests/support/allocation_count.h"


namespace sl {
namespace {

using test::allocationsDuring;

// A walker as the game builds one: the Animation on the root, the model under a body, followers of a few
// bones beside the model.
struct Walker {
    World world;
    Animation* animation = nullptr;
    ModelRenderer* renderer = nullptr;
    std::vector<BoneFollower*> followers;

    Walker() {
        GameObject& root = world.createObject("Walker");
        root.setActive(false);
        animation = root.addComponent<Animation>();
        animation->playAutomatically = false;
        for (const char* name : {"unarmed_idle_01", "walking_inPlace"})
            animation->addClip(AnimationClip(name, WrapMode::Loop).eulerKey("Body", 0, {0, 0, 0}).eulerKey("Body", 1, {0, 0, 0}));
        animation->addClip(AnimationClip("front_death", WrapMode::ClampForever).eulerKey("Body", 0, {0, 0, 0}).eulerKey("Body", 1, {85, 0, 0}));
        GameObject& body = world.createObject("Body", &root);
        renderer = world.createObject("Model", &body).addComponent<ModelRenderer>();
        renderer->model = "people/man_a";
        for (const char* bone : {"Head", "Hips", "FootL", "HandR"}) {
            auto* f = world.createObject(std::string("Follow") + bone, &body).addComponent<BoneFollower>();
            f->model = renderer;
            f->bone = bone;
            followers.push_back(f);
        }
        root.setActive(true);
    }
    // A frame of walking, the followers read after it as a collider sync or a shot would read them.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            Transform& t = animation->transform();
            t.setPosition(t.position() + glm::vec3(0, 0, 1.4f / 60.0f));
            world.step(1.0 / 60);
            for (BoneFollower* f : followers) f->transform().position();
        }
    }
};

TEST(ModelAllocation, EveryFirstPoseOfPlayUsesBuffersSizedAtLoad) {
    Walker walker;
    ASSERT_NE(walker.renderer->asset(), nullptr);
    walker.frames(2);  // the world's own first frames

    const int firstClips = allocationsDuring([&] {
        walker.animation->play("unarmed_idle_01");
        walker.frames(5);
        walker.animation->crossFade("walking_inPlace", 0.3f);  // two samples: the blend's buffer
        walker.frames(30);
        walker.animation->crossFade("front_death", 0.1f);
        walker.frames(30);
    });
    EXPECT_EQ(firstClips, 0) << "posing a clip for the first time allocates";
    EXPECT_FALSE(walker.renderer->posePending());
}

TEST(ModelAllocation, AClipsReachBoxIsWorkedOutInBuffersMadeWithTheModelsBoxes) {
    const auto model = ModelLibrary::get("people/man_a");
    ASSERT_TRUE(model);
    const auto reach = PoseReach::of(model);
    const int node = model->findNode("Head");
    ASSERT_GE(node, 0);
    const int clips = static_cast<int>(model->clips.size());
    ASSERT_GT(clips, 1);
    const int made = allocationsDuring([&] {
        for (int clip = -1; clip < clips; ++clip) reach->box(*model, clip, node);
    });
    EXPECT_EQ(made, 0) << "a clip's first box allocates";
    // Kept scratch gives the boxes a fresh reach works out from nothing.
    PoseReach fresh(*model);
    for (int clip = -1; clip < clips; ++clip) {
        const PoseReach::Box& a = reach->box(*model, clip, node);
        const PoseReach::Box& b = fresh.box(*model, clips - 2 - clip, node);  // the other order
        const PoseReach::Box& c = fresh.box(*model, clip, node);
        (void)b;
        EXPECT_EQ(a.min, c.min) << clip;
        EXPECT_EQ(a.max, c.max) << clip;
    }
}

}  // namespace
}  // namespace sl
