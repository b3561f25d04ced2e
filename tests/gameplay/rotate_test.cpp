// Rotating props and rotors on scaled time, stopped for good by StopRotation and by bullet time's freeze;
// the helicopter sequence.
#include "gameplay/rotate.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/preferences.h"
#include "engine/motion/animation.h"
#include "engine/motion/path_mover.h"
#include "engine/motion/waypoint_path.h"
#include "engine/render_model/mesh_renderer.h"
#include "gameplay/chopper_script.h"
#include "gameplay/chopper_wings_rotator.h"
#include "gameplay/level_script.h"
#include "gameplay_fixture.h"

namespace sl::test {
namespace {

// The angle is that of the relative rotation inverse(from) * to, so it carries size only: a turn
// of 5 degrees either way about any axis gives 5.
float turnedDegrees(const glm::quat& from, const glm::quat& to) { return glm::degrees(glm::angle(glm::inverse(from) * to)); }

class Props : public ::testing::Test {
protected:
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0 / 60);
    }
    World world;
};

TEST_F(Props, APropTurnsOnScaledTimeUntilStopped) {
    // One full-scale second turns the prop by rot * speed, 60 * 0.5 = 30 degrees, which is half a
    // degree in each frame of 1/60 s.
    auto* prop = world.createObject("Fan").addComponent<Rotate>();
    prop->rot = {0, 60, 0};
    prop->speed = 0.5f;  // 30 degrees a second
    frames(1);
    // Ten frames last 1/6 s, so 30 degrees a second gives 5 degrees at full scale, 5 * 0.08 = 0.4
    // in slow motion and none at scale zero.
    struct Case {
        double timeScale;
        float degreesPerTenFrames;
    } cases[] = {{1.0, 5.f}, {0.08, 0.4f}, {0.0, 0.f}};
    for (const Case& c : cases) {
        world.clock().setTimeScale(c.timeScale);
        frames(1);  // the scale applies from the next frame
        const glm::quat before = prop->transform().localRotation();
        frames(10);
        EXPECT_NEAR(turnedDegrees(before, prop->transform().localRotation()), c.degreesPerTenFrames, 0.01f) << c.timeScale;
    }
    // The last case left the scale at zero. It has to be back at one, or the prop would stand
    // still without StopRotation having done anything.
    world.clock().setTimeScale(1.0);
    prop->StopRotation();
    // The reference is taken a frame after the stop, so the test leaves open whether that one
    // frame still turns the prop. From there on the orientation must stay bit for bit the same.
    frames(1);
    const glm::quat before = prop->transform().localRotation();
    frames(30);
    EXPECT_EQ(prop->transform().localRotation(), before);
}

TEST_F(Props, ARotorsSpeedGrowsByOneAFrameUpToItsTop) {
    auto* rotor = world.createObject("Rotor").addComponent<ChopperWingsRotator>();
    rotor->maxSpeed = 5.f;
    rotor->speed = 99.f;  // reset when it starts
    frames(1);
    // The preset 99 is gone: the speed restarts from zero and the first frame adds one.
    EXPECT_FLOAT_EQ(rotor->speed, 1.f);
    frames(3);
    EXPECT_FLOAT_EQ(rotor->speed, 4.f);
    // Ten more steps from 4 would reach 14, so reading 5 shows that maxSpeed holds the speed down.
    frames(10);
    EXPECT_FLOAT_EQ(rotor->speed, 5.f);
    // About the world's up axis even when the rotor is tilted.
    rotor->transform().setEulerAngles({30, 0, 0});
    // At its top speed of 5 degrees a second, one frame turns the rotor by 5/60, about 0.083
    // degrees, measured from the tilted pose just set.
    frames(1);
    EXPECT_NEAR(turnedDegrees(glm::quat(glm::radians(glm::vec3(30, 0, 0))), rotor->transform().rotation()), 5.f / 60.f,
                1e-3f);
}

TEST_F(Props, TheHelicopterRunsOnLevelOneAndStartsArmedOnTheOthers) {
    const auto dir = std::filesystem::temp_directory_path() / ("sl_chopper_" + std::to_string(::getpid()));
    Preferences::store().open(dir.string());
    // The order matters: the store stays open across the cases, so the 0 case finds no level only
    // because it runs before anything is written. Each later case overwrites the value before it.
    for (int stored : {0, 2, 3}) {  // 0: nothing stored, which reads as level 1
        World w;
        if (stored) Preferences::store().setInt("CurrentLevel", stored);
        GameObject& route = w.createObject("Route");
        route.addComponent<WaypointPath>()->points = {{0, 0, 0}, {0, 50, 100}};
        GameObject& chopper = w.createObject("Chopper");
        // The chopper stays inactive until its path, figure, camera and guns are assigned, so the
        // sequence does not begin with empty references.
        chopper.setActive(false);
        auto* path = chopper.addComponent<PathMover>();
        path->path = route.getComponent<WaypointPath>();
        auto* sequence = chopper.addComponent<chopperScript>();
        GameObject& figure = w.createObject("Runner");
        auto* run = figure.addComponent<Animation>();
        run->playAutomatically = false;
        // The clip is one second long and loops, so it can still be playing when it is checked 2.3
        // seconds in.
        AnimationClip clip("Run", WrapMode::Loop);
        clip.positionKey("", 0, {0, 0, 0}).positionKey("", 1, {0, 0, 1});
        run->addClip(clip);
        GameObject& parent = w.createObject("RunnerParent");
        // A height of 2 differs from the 0.33 the sequence sets on level 1, and the nonzero x
        // shows that only the height is changed.
        parent.transform().setPosition({4, 2, 5});
        GameObject& camera = w.createObject("ChopperCamera");
        sequence->tpc_Player = &figure;
        sequence->tpc_Parent = &parent;
        sequence->chopperCamera = &camera;
        std::vector<MeshRenderer*> guns;
        for (int i = 0; i < 10; ++i) {
            auto* mesh = w.createObject("Gun" + std::to_string(i)).addComponent<MeshRenderer>();
            mesh->setEnabled(false);
            guns.push_back(mesh);
            sequence->gunMesh.push_back(&mesh->gameObject());
        }
        chopper.setActive(true);
        // Adding 0.5 before the cast rounds to the nearest frame, so a product falling just short
        // of a whole number, such as 4.1 * 60, does not lose one.
        auto step = [&](double s) {
            for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) w.step(1.0 / 60);
        };
        step(0.1);
        const int level = stored ? stored : 1;
        EXPECT_EQ(sequence->level, level);
        // Level 2 has every gun showing within the first tenth of a second, and its later course
        // is not checked. Level 3 goes on through the timeline as the contrast to level 1: its
        // last gun stays hidden and nothing runs, drops, switches off or moves.
        if (level == 2) {
            for (MeshRenderer* g : guns) EXPECT_TRUE(g->enabled());
            continue;
        }
        // The checks add up on one clock: 0.1 + 2.2 = 2.3 s for the run, 5.3 s for the parent's
        // drop and 9.4 s for the guns, the hidden figure and camera, and the moving path.
        step(2.2);
        EXPECT_EQ(run->isPlaying("Run"), level == 1) << level;
        step(3.0);
        EXPECT_FLOAT_EQ(parent.transform().position().y, level == 1 ? 0.33f : 2.f);
        EXPECT_FLOAT_EQ(parent.transform().position().x, 4.f);
        step(4.1);
        EXPECT_EQ(guns[9]->enabled(), level == 1) << level;
        EXPECT_EQ(figure.activeSelf(), level != 1);
        EXPECT_EQ(camera.activeSelf(), level != 1);
        EXPECT_EQ(path->isMoving(), level == 1);
    }
    Preferences::store().close();
    std::filesystem::remove_all(dir);
}

// Bullet time freezes the level's rotating props with the rest of it.
class PropsInBulletTime : public GameplayFixture {};

TEST_F(PropsInBulletTime, TheFreezeStopsEveryListedProp) {
    build(1);
    frames(1);
    startLevel();
    // Both props are children of the script's object and turn at the same rate, so being in
    // _rotation is the only difference that can decide which one stops.
    auto* listed = world->createObject("Fan", &script()->gameObject()).addComponent<Rotate>();
    listed->rot = {0, 90, 0};
    auto* unlisted = world->createObject("Flag", &script()->gameObject()).addComponent<Rotate>();
    unlisted->rot = {0, 90, 0};
    script()->_rotation = {listed, Ref<Rotate>()};  // an empty entry is skipped
    script()->SlowDownEnvironment();
    EXPECT_TRUE(listed->stopped);
    EXPECT_FALSE(unlisted->stopped);
}

}  // namespace
}  // namespace sl::test
