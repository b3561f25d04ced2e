// The blender's short way for one playing clip must come out as the layered walk would, to the bit: the
// same figure is driven once alone (the short way) and once beside a second clip on a higher layer that
// turns an unrelated child (the layered walk, the first clip's channels worked out exactly as alone).
#include "engine/motion/pose_blender.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/motion/animation.h"
#include "motion_test_support.h"

namespace sl::test {
namespace {

template <typename T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// A sway of the body about one axis (zero angles on the others, of both signs), a hip that slides and
// grows, and a head turned by quaternion keys: every kind of channel, on three objects.
AnimationClip figureClip() {
    AnimationClip c("figure", WrapMode::Loop);
    c.eulerKey("Body", 0, {0, 0, -1.5f}).eulerKey("Body", 1.5f, {-0.f, 0, 1.5f}).eulerKey("Body", 3, {0, 0, -1.5f});
    c.positionKey("Body/Hip", 0, {0, 1, 0}).positionKey("Body/Hip", 1, {0.2f, 1.1f, -0.3f}).positionKey("Body/Hip", 3, {0, 1, 0});
    c.scaleKey("Body/Hip", 0, {1, 1, 1}).scaleKey("Body/Hip", 2, {1.2f, 0.9f, 1});
    c.rotationKey("Body/Head", 0, glm::quat(1, 0, 0, 0)).rotationKey("Body/Head", 3, quatFromEuler({10, 200, -5}));
    return c;
}

struct Figure {
    explicit Figure(World& world, bool withSecondLayer) {
        GameObject& root = world.createObject("Figure");
        body = &world.createObject("Body", &root);
        hip = &world.createObject("Hip", body);
        head = &world.createObject("Head", body);
        world.createObject("Prop", &root);
        animation = root.addComponent<Animation>();
        animation->playAutomatically = false;
        animation->addClip(figureClip());
        if (withSecondLayer) {
            AnimationClip prop("prop", WrapMode::Loop);
            prop.positionKey("Prop", 0, {0, 0, 0}).positionKey("Prop", 1, {1, 0, 0});
            animation->addClip(prop);
            animation->state("prop")->layer = 1;
            animation->play("prop");
        }
        animation->play("figure");
    }
    GameObject *body, *hip, *head;
    Animation* animation;
};

bool samePose(const Figure& a, const Figure& b) {
    for (auto [x, y] : {std::pair{a.body, b.body}, {a.hip, b.hip}, {a.head, b.head}}) {
        const Transform &s = x->transform(), &t = y->transform();
        if (!sameBits(s.localPosition(), t.localPosition()) || !sameBits(s.localRotation(), t.localRotation()) ||
            !sameBits(s.localScale(), t.localScale()) || s.version() != t.version())
            return false;
    }
    return true;
}

TEST(PoseBlender, OneClipAloneBlendsAsTheLayeredWalkDoesToTheBit) {
    World world;
    Figure alone(world, false), layered(world, true);
    Random random(7);
    for (int frame = 0; frame < 400; ++frame) {
        // Now and then the weight changes at once (above 1 too) or fades in from the pose the figure has,
        // and someone else moves the body, so the share left to the current value matters.
        if (frame % 37 == 0) {
            const float w = random.range(0.05f, 1.6f);
            alone.animation->state("figure")->setWeight(w);
            layered.animation->state("figure")->setWeight(w);
        }
        if (frame % 53 == 0) {
            const glm::vec3 pushed(random.range(-1.f, 1.f), 0, random.range(-1.f, 1.f));
            alone.body->transform().setLocalPosition(pushed);
            layered.body->transform().setLocalPosition(pushed);
            alone.head->transform().setLocalEulerAngles({0, random.range(0.f, 360.f), 0});
            layered.head->transform().setLocalRotation(alone.head->transform().localRotation());
        }
        world.step(kFrame);
        ASSERT_TRUE(samePose(alone, layered)) << "frame " << frame;
    }
}

}  // namespace
}  // namespace sl::test
