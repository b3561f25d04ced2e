// The laser's visible beam and the two-point sniper line in a small world with static walls.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/render_model/camera.h"
#include "engine/render_model/line_renderer.h"
#include "engine/render_model/particle_system.h"
#include "weapon/laser_beam.h"
#include "weapon/sniper_line_drawing.h"

namespace sl::test {
namespace {

// Checks how long a laser beam gets in front of static walls and where its points lie, then a line
// drawn between two moving objects. Each test builds its scene with the fixture's helpers, steps a
// world for a few frames and reads the beam's own fields beside those of the LineRenderer on the
// same object. The test of late reads steps a second world alongside and compares both beams with
// points recomputed from a random stream of the same seed, so it depends on the exact number and
// order of draws.
class Beam : public ::testing::Test {
protected:
    void SetUp() override { world = std::make_unique<World>(); }

    // A wall whose near face is `distance` ahead of the origin along +z.
    void wall(float distance, bool trigger = false) { wallIn(*world, distance, trigger); }
    static void wallIn(World& in, float distance, bool trigger = false) {
        GameObject& o = in.createObject(trigger ? "Sensor" : "Wall");
        // The box is 1 deep, so its centre sits half a unit beyond the wanted face: a distance of
        // 10.5 puts the centre at 11 and the near face at 10.5.
        o.transform().setPosition({0, 0, distance + 0.5f});
        auto* box = o.addComponent<BoxCollider>();
        box->size = {20, 20, 1};
        box->isTrigger = trigger;
    }
    LaserBeam& beam(float maxLength = 50.f, float noise = 0.f, glm::vec3 at = {0, 0, 0}) {
        GameObject& o = world->createObject("Laser");
        o.transform().setPosition(at);
        o.addComponent<LineRenderer>();
        auto* b = o.addComponent<LaserBeam>();
        b->maxLength = maxLength;
        b->noise = noise;
        b->laserWidth = 0.05f;
        GameObject& glow = world->createObject("Glow", &o);
        auto* p = glow.addComponent<ParticleSystem>();
        p->playOnAwake = false;
        return *b;
    }
    int points(LaserBeam& b) { return b.gameObject().getComponent<LineRenderer>()->positionCount(); }

    std::unique_ptr<World> world;
};

TEST_F(Beam, APointCountForEachOutcome) {
    // The expected counts follow two patterns. With no wall in reach the maximum loses its
    // fraction, so 50.7 gives 50. With a hit the distance is rounded to a whole number, halves to
    // the even one, and 2 is added: 10.5 gives 10 + 2 = 12, 11.5 gives 12 + 2 = 14, 10.6 gives 11
    // + 2 = 13. The wall at 60 is past the maximum and changes nothing.
    struct Case {
        float maxLength;
        float wallAt;  // < 0: no wall
        int expected;
    } cases[] = {{50.f, -1, 50}, {50.7f, -1, 50}, {50.f, 10.5f, 12}, {50.f, 11.5f, 14}, {50.f, 10.4f, 12},
                 {50.f, 10.6f, 13}, {50.f, 60.f, 50}};
    for (const Case& c : cases) {
        world = std::make_unique<World>();
        if (c.wallAt >= 0) wall(c.wallAt);
        LaserBeam& b = beam(c.maxLength);
        world->run(2.0 / 60);
        EXPECT_EQ(b.length, c.expected) << "max " << c.maxLength << " wall " << c.wallAt;
        EXPECT_EQ(points(b), c.expected) << "max " << c.maxLength << " wall " << c.wallAt;
    }
}

TEST_F(Beam, StopsAtTheNearestSolidHitNotAtATriggerInFront) {
    // The sensor is nearer than the wall; had it stopped the beam, the length would be 6 + 2 = 8,
    // not 20 + 2 = 22.
    wall(6.f, true);
    wall(20.f);
    LaserBeam& b = beam();
    world->run(2.0 / 60);
    EXPECT_EQ(b.length, 22);
    ParticleSystem* glow = b.endEffect.get();
    ASSERT_NE(glow, nullptr);
    EXPECT_TRUE(glow->isPlaying());
    EXPECT_NEAR(glow->transform().position().z, 20.f, 1e-3f);
    // The wall goes: the glow stops and the beam runs its full length.
    world->destroy(*world->find("Wall"));
    world->run(2.0 / 60);
    EXPECT_EQ(b.length, 50);
    EXPECT_FALSE(glow->isPlaying());
}

TEST_F(Beam, FollowsTheLasersHeightAndSlopeWithItsSidewaysJitterWithinTheNoise) {
    LaserBeam& b = beam(30.f, 0.25f, {2, 12, -3});
    // Looking along +z and a little down, as from a roof.
    const glm::vec3 forward = glm::normalize(glm::vec3(0, -0.2f, 1));
    b.transform().lookAt(b.transform().position() + forward);
    world->run(2.0 / 60);
    const LineRenderer& l = *b.gameObject().getComponent<LineRenderer>();
    ASSERT_EQ(l.positionCount(), 30);
    EXPECT_EQ(l.getPosition(0), glm::vec3(2, 12, -3));
    bool jittered = false;
    for (int i = 1; i < 30; ++i) {
        const glm::vec3 p = l.getPosition(i);
        const glm::vec3 axis = glm::vec3(2, 12, -3) + forward * static_cast<float>(i);
        EXPECT_NEAR(p.y, axis.y, 1e-4f) << i;
        EXPECT_LE(std::fabs(p.x - axis.x), 0.25f + 1e-4f) << i;
        EXPECT_LE(std::fabs(p.z - axis.z), 0.25f + 1e-4f) << i;
        // The direction has no x part, so a shift in x can only be noise. One clear shift is
        // enough to show that noise is applied, which the upper bounds above can't.
        jittered = jittered || std::fabs(p.x - axis.x) > 1e-3f;
    }
    EXPECT_TRUE(jittered);
    EXPECT_EQ(l.startColor, b.color);
    EXPECT_FLOAT_EQ(l.startWidth, 0.05f);
}

// The beam's points as worked out every frame, from its own stream seeded by its path: two draws a point.
std::vector<glm::vec3> eagerPoints(Random& stream, glm::vec3 from, glm::vec3 forward, float noise, int length) {
    std::vector<glm::vec3> points(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) {
        const float along = static_cast<float>(i);
        glm::vec3& p = points[static_cast<size_t>(i)];
        // x is drawn before z, and the order of the terms matters too: the results are compared
        // for exact equality, and float sums taken in another order can differ in the last bit.
        p.x = from.x + forward.x * along + stream.range(-noise, noise);
        p.z = forward.z * along + stream.range(-noise, noise) + from.z;
        p.y = from.y + forward.y * along;
    }
    // The first point sits exactly on the laser, yet its two draws were taken, so a length of 30
    // uses 60 draws and the stream stays aligned for the next frame.
    if (length > 0) points[0] = from;
    return points;
}

TEST_F(Beam, PointsReadLateAreTheLastFramesAsIfWorkedOutEveryFrame) {
    // One beam read every frame, one read only at the end; the length changes on the way (a wall comes
    // and goes), so the frames take different numbers of draws.
    std::unique_ptr<World> other = std::make_unique<World>();
    // beam() builds in the member world, so this swap sends the late beam to the second world.
    // Swapping back lets both lasers have the same path, and so the same seed.
    std::swap(world, other);
    LaserBeam& late = beam(30.f, 0.4f, {1, 3, 2});
    std::swap(world, other);
    LaserBeam& everyFrame = beam(30.f, 0.4f, {1, 3, 2});
    Random stream(std::hash<std::string>{}(everyFrame.gameObject().path()));
    const LineRenderer& lateLine = *late.gameObject().getComponent<LineRenderer>();
    const LineRenderer& line = *everyFrame.gameObject().getComponent<LineRenderer>();
    std::vector<glm::vec3> expected;
    bool stopped = false;
    for (int frame = 0; frame < 6; ++frame) {
        for (World* w : {world.get(), other.get()}) {
            if (frame == 2) wallIn(*w, 10.5f);
            if (frame == 4) w->destroy(*w->find("Wall"));
        }
        world->step(1.0 / 60);
        other->step(1.0 / 60);
        const int length = everyFrame.length;
        ASSERT_EQ(late.length, length);
        stopped = stopped || length < 30;
        // Worked out on every frame, not just the last, since each call moves the stream on by
        // twice that frame's length.
        expected = eagerPoints(stream, {1, 3, 2}, {0, 0, 1}, 0.4f, length);
        ASSERT_EQ(line.positionCount(), length);
        for (int i = 0; i < length; ++i) ASSERT_EQ(line.getPosition(i), expected[static_cast<size_t>(i)]) << frame << " " << i;
    }
    ASSERT_EQ(lateLine.positionCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < lateLine.positionCount(); ++i) EXPECT_EQ(lateLine.getPosition(i), expected[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(late.position, expected);
    // Without a shortened frame the number of draws would never have varied, and the test would
    // prove less.
    EXPECT_TRUE(stopped);
    EXPECT_EQ(late.length, 30);
}

TEST_F(Beam, TheSniperLineJoinsItsTwoObjectsAndLogsTheScreenCentreInTheWorld) {
    LogCapture log;
    GameObject& cam = world->createObject("Camera");
    cam.setTag("MainCamera");
    cam.addComponent<Camera>();
    GameObject& a = world->createObject("A");
    GameObject& c = world->createObject("B");
    GameObject& o = world->createObject("Line");
    auto* drawing = o.addComponent<SniperLineDrawing>();
    drawing->gameObject1 = &a;
    drawing->gameObject2 = &c;
    drawing->line = o.addComponent<LineRenderer>();
    a.transform().setPosition({1, 2, 3});
    c.transform().setPosition({-4, 5, 6});
    world->run(2.0 / 60);
    EXPECT_TRUE(log.contains("_centreInWorld"));
    EXPECT_EQ(drawing->line->getPosition(0), glm::vec3(1, 2, 3));
    EXPECT_EQ(drawing->line->getPosition(1), glm::vec3(-4, 5, 6));
    // Moving one end after the line was first drawn shows that its points are updated on later
    // frames, not fixed at the start.
    c.transform().setPosition({0, 0, 9});
    world->run(1.0 / 60);
    EXPECT_EQ(drawing->line->getPosition(1), glm::vec3(0, 0, 9));
}

}  // namespace
}  // namespace sl::test
