// A modelled person in a headless world: the model mirrors the character's Animation, walks by distance
// so the feet hold still on the ground, and the objects that follow bones (colliders) go where the bones go.
#include "engine/model/model_renderer.h"

#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/model/bone_follower.h"
#include "engine/model/model_library.h"
#include "engine/model/model_scene.h"
#include "engine/motion/animation.h"
#include "engine/render_model/render_frame.h"
#include "engine/render_model/render_frame_builder.h"

namespace sl {
namespace {

class ModelledPerson : public ::testing::Test {
protected:
    // A walker: root with the Animation, a "Body" the prefab's clips may turn, the model under it, and
    // followers of the left foot and the head beside the body.
    void build(const char* model = "people/man_a") {
        world = std::make_unique<World>();
        GameObject& root = world->createObject("Walker");
        root.setActive(false);
        animation = root.addComponent<Animation>();
        animation->playAutomatically = false;
        const float period = 1.0f;
        for (const char* name : {"unarmed_idle_01", "walking_inPlace"})
            animation->addClip(AnimationClip(name, WrapMode::Loop).eulerKey("Body", 0, {0, 0, 0}).eulerKey("Body", period, {0, 0, 0}));
        animation->addClip(AnimationClip("front_death", WrapMode::ClampForever)
                               .eulerKey("Body", 0, {0, 0, 0})
                               .eulerKey("Body", 1.0f, {85, 0, 0}));
        body = &world->createObject("Body", &root);
        GameObject& modelObject = world->createObject("Model", body);
        renderer = modelObject.addComponent<ModelRenderer>();
        renderer->model = model;
        foot = follower(*body, "FootL", {0, 0, 0});
        head = follower(*body, "Head", {0, 0.12f, 0});
        root.setActive(true);
    }
    BoneFollower* follower(GameObject& parent, const char* bone, glm::vec3 offset) {
        GameObject& o = world->createObject(std::string("Follow") + bone, &parent);
        auto* f = o.addComponent<BoneFollower>();
        f->model = renderer;
        f->bone = bone;
        f->offset = offset;
        return f;
    }
    void frames(int n, glm::vec3 velocity = glm::vec3(0.0f)) {
        for (int i = 0; i < n; ++i) {
            Transform& t = animation->transform();
            t.setPosition(t.position() + velocity / 60.0f);
            world->step(1.0 / 60);
        }
    }
    glm::vec3 footAt() const { return foot->transform().position(); }

    std::unique_ptr<World> world;
    Animation* animation = nullptr;
    GameObject* body = nullptr;
    ModelRenderer* renderer = nullptr;
    BoneFollower *foot = nullptr, *head = nullptr;
};

TEST_F(ModelledPerson, FollowersArePosedWhenFirstReadAndComeOutAsIfPosedEveryFrame) {
    struct Held {
        glm::vec3 footLocal, headLocal, headWorld;
        glm::quat headRotation;
    };
    auto walk = [&](bool readEveryFrame) {
        build();
        animation->play("walking_inPlace");
        for (int i = 0; i < 47; ++i) {
            frames(1, {0, 0, 1.4f});
            EXPECT_TRUE(renderer->posePending()) << "the late update only records the samples";
            if (readEveryFrame) {
                head->transform().position();
                EXPECT_FALSE(renderer->posePending()) << "one read poses every follower";
                foot->transform().localRotation();
            }
        }
        const glm::vec3 footLocal = foot->transform().localPosition();
        return Held{footLocal, head->transform().localPosition(), head->transform().position(), head->transform().rotation()};
    };
    const Held eager = walk(true);
    const Held lazy = walk(false);
    EXPECT_EQ(lazy.footLocal, eager.footLocal);
    EXPECT_EQ(lazy.headLocal, eager.headLocal);
    EXPECT_EQ(lazy.headWorld, eager.headWorld);
    EXPECT_EQ(lazy.headRotation, eager.headRotation);
    glm::mat4 bone;
    EXPECT_TRUE(renderer->boneWorld(head->node(), bone));
}

TEST_F(ModelledPerson, ARendererSwitchedOffOrGoneLeavesItsFollowersTheLastPoseAndNothingToAsk) {
    build();
    animation->play("walking_inPlace");
    frames(12, {0, 0, 1.4f});
    ASSERT_TRUE(renderer->posePending());
    renderer->setEnabled(false);
    EXPECT_FALSE(renderer->posePending()) << "the pose it owed is made as it goes";
    EXPECT_EQ(head->transform().poseSource(), nullptr);
    const glm::vec3 held = head->transform().localPosition();
    frames(5, {0, 0, 1.4f});
    EXPECT_EQ(head->transform().localPosition(), held);

    renderer->setEnabled(true);
    EXPECT_NE(head->transform().poseSource(), nullptr);
    frames(3, {0, 0, 1.4f});
    EXPECT_TRUE(renderer->posePending());
    world->destroy(renderer->gameObject());
    frames(1);
    EXPECT_EQ(head->transform().poseSource(), nullptr);
    EXPECT_EQ(foot->transform().poseSource(), nullptr);
    head->transform().position();  // nothing left to ask
}

TEST_F(ModelledPerson, AFollowerGoneFirstLeavesTheRendererNothingToPose) {
    build();
    animation->play("walking_inPlace");
    frames(4, {0, 0, 1.4f});
    world->destroy(head->gameObject());
    frames(2, {0, 0, 1.4f});
    foot->transform().position();
    EXPECT_FALSE(renderer->posePending());
    GameObject* copy = world->instantiate(animation->gameObject());
    ASSERT_NE(copy, nullptr);
    frames(2, {0, 0, 1.4f});
    // The copy's renderer poses the copy's follower, and the original's follower stays with the original.
    auto* copiedRenderer = copy->transform().find("Body/Model")->gameObject().getComponent<ModelRenderer>();
    Transform* copiedFoot = copy->transform().find("Body/FollowFootL");
    ASSERT_TRUE(copiedRenderer && copiedFoot);
    EXPECT_NE(copiedFoot->poseSource(), foot->transform().poseSource());
    EXPECT_TRUE(copiedRenderer->posePending());
    copiedFoot->position();
    EXPECT_FALSE(copiedRenderer->posePending());
    EXPECT_TRUE(renderer->posePending());
}

TEST_F(ModelledPerson, AtRestTheHeadFollowerIsWhereThePrefabsHeadColliderWas) {
    build();
    animation->play("unarmed_idle_01");
    frames(2);
    ASSERT_GE(head->node(), 0);
    EXPECT_NEAR(head->transform().position().y, 1.72f, 0.03f);
    EXPECT_NEAR(head->transform().position().x, 0.0f, 0.03f);
    EXPECT_LT(footAt().y, 0.1f);
}

TEST_F(ModelledPerson, WalkingTheFootOnTheGroundHoldsStillWhileTheBodyMovesOn) {
    for (float speed : {1.0f, 1.4f, 2.0f}) {
        build();
        animation->play("walking_inPlace");
        frames(30, {0, 0, speed});
        // Over two seconds, the frames where the left foot is down (within 8 mm of its lowest): it moves far
        // slower than the walker.
        float lowest = 1e9f;
        std::vector<glm::vec3> track;
        for (int i = 0; i < 120; ++i) {
            frames(1, {0, 0, speed});
            track.push_back(footAt());
            lowest = std::min(lowest, track.back().y);
        }
        float slid = 0.0f;
        int planted = 0;
        for (size_t i = 1; i < track.size(); ++i) {
            if (track[i].y > lowest + 0.008f || track[i - 1].y > lowest + 0.008f) continue;
            slid += std::abs(track[i].z - track[i - 1].z);
            ++planted;
        }
        ASSERT_GT(planted, 20) << speed;  // the foot is down for a good part of the cycle
        const float walked = speed / 60.0f * planted;
        EXPECT_LT(slid, walked * 0.25f) << speed << " m/s: the planted foot slid " << slid << " m while the body walked "
                                        << walked << " m";
        // And the foot did lift off between its steps.
        float highest = -1e9f;
        for (const glm::vec3& p : track) highest = std::max(highest, p.y);
        EXPECT_GT(highest, lowest + 0.04f) << speed;
    }
}

TEST_F(ModelledPerson, TheHeadGoesDownWithTheBodyInADeath) {
    build();
    animation->play("front_death");
    frames(120);
    EXPECT_LT(head->transform().position().y, 0.6f);
    EXPECT_GT(head->transform().position().z, 1.0f);  // forward, as the body falls
}

TEST_F(ModelledPerson, ACrossFadeIsMirroredWithBothClipsWeights) {
    build();
    animation->play("unarmed_idle_01");
    frames(2);
    animation->crossFade("walking_inPlace", 0.5f);
    frames(15);
    ASSERT_EQ(renderer->samples().size(), 2u);
    const float total = renderer->samples()[0].weight + renderer->samples()[1].weight;
    EXPECT_NEAR(total, 1.0f, 0.05f);
    frames(40);
    EXPECT_EQ(renderer->samples().size(), 1u);
}

TEST_F(ModelledPerson, AClipSwappedInTheAnimationStillMirrorsTheRightClip) {
    build();
    animation->play("unarmed_idle_01");
    frames(2);
    animation->play("walking_inPlace");
    frames(3);
    const int walk = renderer->asset()->findClip("walking_inPlace");
    ASSERT_EQ(renderer->samples().size(), 1u);
    EXPECT_EQ(renderer->samples()[0].clip, walk);
    // As many states as before, rebuilt: the walk's now stands where the idle's stood, and the model
    // finds its clip by name again rather than by the old place.
    ASSERT_TRUE(animation->removeClip("unarmed_idle_01"));
    animation->addClip(AnimationClip("Alert_02", WrapMode::Loop).eulerKey("Body", 0, {0, 0, 0}).eulerKey("Body", 1.0f, {0, 0, 0}));
    frames(2);
    ASSERT_EQ(renderer->samples().size(), 1u);
    EXPECT_EQ(renderer->samples()[0].clip, walk);
}

TEST_F(ModelledPerson, HeadlessOnlyTheFollowedChainsArePosedAndAFrameGetsTheWholeSkin) {
    build();
    animation->play("walking_inPlace");
    frames(3);
    glm::mat4 m;
    EXPECT_TRUE(renderer->boneWorld(renderer->asset()->findNode("Head"), m));
    EXPECT_TRUE(renderer->boneWorld(renderer->asset()->findNode("Hips"), m));  // on the way to the head
    EXPECT_FALSE(renderer->boneWorld(renderer->asset()->findNode("HandL"), m));
    RenderFrame frame;
    RenderFrameBuilder().build(*world, frame, {1280, 720});
    ASSERT_FALSE(frame.models.empty());
    EXPECT_EQ(frame.models[0].jointCount, 18u);
    EXPECT_EQ(frame.jointMatrices.size(), 18u);
}

TEST_F(ModelledPerson, AModelThatIsMissingDrawsNothingAndFollowersStayPut) {
    LogCapture log;
    build("people/nobody_at_all");
    animation->play("walking_inPlace");
    const glm::vec3 before = head->transform().position();
    frames(10);
    EXPECT_EQ(head->transform().position(), before);
    RenderFrame frame;
    RenderFrameBuilder().build(*world, frame, {1280, 720});
    EXPECT_TRUE(frame.models.empty());
    ASSERT_FALSE(log.lines().empty());
}

TEST_F(ModelledPerson, AFollowerElsewhereInTheSceneGoesWhereTheOneBesideTheModelGoes) {
    build();
    GameObject& elsewhere = world->createObject("Elsewhere");
    elsewhere.setActive(false);  // its follower is wired before it starts
    elsewhere.transform().setPosition({3, 1, -2});
    elsewhere.transform().setLocalEulerAngles({0, 40, 0});
    BoneFollower* far = follower(elsewhere, "Head", {0, 0.12f, 0});
    elsewhere.setActive(true);
    animation->transform().setLocalEulerAngles({0, 30, 0});
    animation->play("walking_inPlace");
    frames(40, {0.3f, 0, 0.2f});
    EXPECT_LT(glm::length(far->transform().position() - head->transform().position()), 1e-4f);
    const glm::quat a = far->transform().rotation(), b = head->transform().rotation();
    EXPECT_GT(std::abs(glm::dot(a, b)), 0.9999f);
}

// Still scenery (no Animation, no clip, no bone followed) is read only when a frame first draws it: a
// headless run never reads the file. Asked for, it is read at once.
TEST(StillModel, IsReadWhenFirstDrawnOrAskedFor) {
    World world;
    GameObject& object = world.createObject("Bench");
    auto* renderer = object.addComponent<ModelRenderer>();
    renderer->model = "scenery/bench";
    for (int i = 0; i < 3; ++i) world.step(1.0 / 60);
    EXPECT_EQ(static_cast<const ModelRenderer*>(renderer)->asset(), nullptr);
    RenderFrame frame;
    RenderFrameBuilder().build(world, frame, {320, 180});
    ASSERT_NE(static_cast<const ModelRenderer*>(renderer)->asset(), nullptr);
    EXPECT_FALSE(frame.models.empty());

    GameObject& other = world.createObject("Lamp");
    auto* lamp = other.addComponent<ModelRenderer>();
    lamp->model = "scenery/lamp";
    EXPECT_NE(lamp->asset(), nullptr);
    // A name that does not read stays empty, and draws nothing.
    lamp->model = "scenery/no_such_model";
    EXPECT_EQ(lamp->asset(), nullptr);
}

// A level's people are read ahead while its scene loads: each animated renderer below the level, active or
// not, gets the model it will choose when enabled (a variant by its path); still scenery is left unread.
TEST(ModelsReadAhead, TheAnimatedOnesBelowTheRootAreCachedAsTheyWillBeChosen) {
    World world;
    GameObject& level = world.createObject("Level");
    level.setActive(false);
    GameObject& person = world.createObject("Person", &level);
    person.addComponent<Animation>()->playAutomatically = false;
    GameObject& modelObject = world.createObject("Model", &person);
    auto* renderer = modelObject.addComponent<ModelRenderer>();
    renderer->variants = {"people/courier", "people/buyer", "people/guard"};
    GameObject& clipped = world.createObject("Flag", &level);
    auto* looping = clipped.addComponent<ModelRenderer>();
    looping->model = "people/hostage_taker";
    looping->clip = "unarmed_idle_01";
    GameObject& still = world.createObject("Fence", &level);
    still.addComponent<ModelRenderer>()->model = "scenery/fence";
    GameObject& elsewhere = world.createObject("Elsewhere");
    elsewhere.setActive(false);
    elsewhere.addComponent<Animation>()->playAutomatically = false;
    world.createObject("Model", &elsewhere).addComponent<ModelRenderer>()->model = "people/woman_c";

    ModelRenderer::readModelsBelow(level);
    int variantsRead = 0;
    for (const std::string& v : renderer->variants) variantsRead += ModelLibrary::isCached(v);
    EXPECT_EQ(variantsRead, 1);
    EXPECT_TRUE(ModelLibrary::isCached("people/hostage_taker"));
    EXPECT_FALSE(ModelLibrary::isCached("scenery/fence"));
    EXPECT_FALSE(ModelLibrary::isCached("people/woman_c"));

    // Enabled, the renderer takes the very model read ahead.
    level.setActive(true);
    world.step(1.0 / 60);
    ASSERT_NE(renderer->asset(), nullptr);
    EXPECT_TRUE(ModelLibrary::isCached(renderer->model));
    EXPECT_NE(renderer->asset()->name.find(renderer->model + ".glb"), std::string::npos);
}

// A small crowd in two worlds, played alike: in one every follower is read after every frame (posed each
// frame, as if posing were eager), in the other only now and then, one follower at a random frame. Each
// read, and everything at the end, must match to the bit: a pending pose is the one every frame would
// have made, through walks played by distance, cross-fades, a sway of the body and a death.
namespace crowd {

template <typename T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

struct Walker {
    Animation* animation;
    std::vector<BoneFollower*> followers;
};

std::vector<Walker> buildCrowd(World& world) {
    std::vector<Walker> crowd;
    const char* models[] = {"people/man_a", "people/man_b", "people/man_c"};
    for (int i = 0; i < 3; ++i) {
        GameObject& root = world.createObject("Walker" + std::to_string(i));
        root.setActive(false);
        root.transform().setPosition({2.0f * i, 0, 0});
        root.transform().setLocalEulerAngles({0, 25.0f * i, 0});
        auto* animation = root.addComponent<Animation>();
        animation->playAutomatically = false;
        for (const char* name : {"unarmed_idle_01", "walking_inPlace"})
            animation->addClip(AnimationClip(name, WrapMode::Loop)
                                   .eulerKey("Body", 0, {0, 0, -1.5f})
                                   .eulerKey("Body", 0.75f + 0.25f * i, {0, 0, 1.5f})
                                   .eulerKey("Body", 1.5f + 0.5f * i, {0, 0, -1.5f}));
        animation->addClip(AnimationClip("front_death", WrapMode::ClampForever)
                               .eulerKey("Body", 0, {0, 0, 0})
                               .eulerKey("Body", 1.0f, {85, 0, 0}));
        GameObject& body = world.createObject("Body", &root);
        GameObject& modelObject = world.createObject("Model", &body);
        auto* renderer = modelObject.addComponent<ModelRenderer>();
        renderer->model = models[i];
        Walker w{animation, {}};
        for (const char* bone : {"FootL", "Head", "HandR"}) {
            GameObject& o = world.createObject(std::string("Follow") + bone, &body);
            auto* f = o.addComponent<BoneFollower>();
            f->model = renderer;
            f->bone = bone;
            f->offset = {0, 0.05f, 0.02f};
            w.followers.push_back(f);
        }
        root.setActive(true);
        crowd.push_back(w);
    }
    return crowd;
}

// What the walkers do at each frame, the same in both worlds.
void direct(std::vector<Walker>& crowd, int frame) {
    for (size_t i = 0; i < crowd.size(); ++i) {
        Animation& a = *crowd[i].animation;
        const int start = 5 + 11 * static_cast<int>(i);
        if (frame == 0) a.play("unarmed_idle_01");
        if (frame == start) a.crossFade("walking_inPlace", 0.4f);
        if (frame == 170 + 9 * static_cast<int>(i)) a.crossFade("unarmed_idle_01", 0.3f);
        if (i == 0 && frame == 240) a.play("front_death");
        const bool walking = frame >= start && frame < 170 + 9 * static_cast<int>(i);
        Transform& t = a.transform();
        if (walking) t.setPosition(t.position() + t.forward() * (1.4f / 60.0f));
        if (walking && frame % 40 == 0) t.setLocalEulerAngles(t.localEulerAngles() + glm::vec3(0, 30, 0));
    }
}

struct Read {
    glm::vec3 local, world;
    glm::quat localTurn, worldTurn;
};
Read read(const BoneFollower& f) {
    const Transform& t = f.transform();
    return {t.localPosition(), t.position(), t.localRotation(), t.rotation()};
}
bool same(const Read& a, const Read& b) {
    return sameBits(a.local, b.local) && sameBits(a.world, b.world) && sameBits(a.localTurn, b.localTurn) &&
           sameBits(a.worldTurn, b.worldTurn);
}

}  // namespace crowd

TEST(PosedOnDemandCrowd, ReadsAtRandomFramesComeOutAsReadsEveryFrameToTheBit) {
    World eagerWorld, lazyWorld;
    std::vector<crowd::Walker> eager = crowd::buildCrowd(eagerWorld), lazy = crowd::buildCrowd(lazyWorld);
    Random random(11);
    int reads = 0;
    for (int frame = 0; frame < 320; ++frame) {
        crowd::direct(eager, frame);
        crowd::direct(lazy, frame);
        eagerWorld.step(1.0 / 60);
        lazyWorld.step(1.0 / 60);
        std::vector<crowd::Read> now;
        for (const crowd::Walker& w : eager)
            for (const BoneFollower* f : w.followers) now.push_back(crowd::read(*f));
        if (random.value() < 0.15f) {
            const int pick = random.range(0, static_cast<int>(now.size()));
            const crowd::Walker& w = lazy[static_cast<size_t>(pick) / 3];
            ASSERT_TRUE(crowd::same(crowd::read(*w.followers[static_cast<size_t>(pick) % 3]), now[static_cast<size_t>(pick)]))
                << "frame " << frame << ", follower " << pick;
            ++reads;
        }
        if (frame == 319) {
            size_t k = 0;
            for (const crowd::Walker& w : lazy)
                for (const BoneFollower* f : w.followers) EXPECT_TRUE(crowd::same(crowd::read(*f), now[k++])) << k;
        }
    }
    EXPECT_GT(reads, 20);
}

}  // namespace
}  // namespace sl
