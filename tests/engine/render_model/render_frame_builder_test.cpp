// RenderFrameBuilder: what a world's rendering components put in a frame, and what they leave out.
#include "engine/render_model/render_frame_builder.h"

#include <gtest/gtest.h>

#include "allocation_counter.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render_model/render_components.h"
#include "engine/render_model/render_scene.h"

namespace sl {
namespace {

// Small worlds of rendering components are put through a RenderFrameBuilder at 1280x720, and the
// lists and settings in the resulting frame are checked. A test places components with add,
// changes their fields or switches them off, then calls build and reads the copy it returns. The
// world, builder and frame belong to the fixture, so they are fresh for each test but reused by
// repeated builds within one; anything left over from an earlier build would show up in the next.
// The allocation tests call builder_ directly, because copying the frame would itself allocate.
class FrameFromWorld : public ::testing::Test {
protected:
    // gtest runs this before each test body, so registration is repeated within one process and
    // has to tolerate that.
    void SetUp() override { registerRenderComponents(); }
    // Returns a copy, so a frame a test already holds is not changed by a later build; frame_
    // itself keeps its storage for the next one.
    RenderFrame build() {
        builder_.build(world_, frame_, {1280, 720});
        return frame_;
    }
    template <class T>
    T* add(const char* name, glm::vec3 position = glm::vec3(0.0f)) {
        // Names need not be unique: one test adds twenty objects called "Box". The position is set
        // before the component is added, so the component joins an object that is already in
        // place.
        GameObject& object = world_.createObject(name);
        object.transform().setPosition(position);
        return object.addComponent<T>();
    }
    // Members are destroyed in reverse order, so the world outlives the builder and the frame.
    World world_;
    RenderFrameBuilder builder_;
    RenderFrame frame_;
};

TEST_F(FrameFromWorld, CamerasAndRenderersOfActiveEnabledComponentsAreDrawn) {
    Camera* camera = add<Camera>("Main Camera", {1, 2, 3});
    camera->fieldOfView = 40.0f;
    camera->depth = 2.0f;
    // Bit 4 stands for layer 4, the layer the box is put on below.
    camera->cullingMask = 1 << 4;
    MeshRenderer* box = add<MeshRenderer>("Box", {0, 1, 10});
    box->color = {1, 0, 0, 1};
    box->tint = {0.5f, 1, 1, 1};
    box->gameObject().setLayer(4);
    const RenderFrame frame = build();
    ASSERT_EQ(frame.cameras.size(), 1u);
    EXPECT_EQ(frame.cameras[0].position, glm::vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(frame.cameras[0].verticalFovDegrees, 40.0f);
    EXPECT_FLOAT_EQ(frame.cameras[0].depth, 2.0f);
    EXPECT_EQ(frame.cameras[0].cullingMask, 1u << 4);
    ASSERT_EQ(frame.meshes.size(), 1u);
    // Colour and tint are multiplied per channel: (1, 0, 0, 1) times (0.5, 1, 1, 1) gives (0.5, 0,
    // 0, 1).
    EXPECT_EQ(frame.meshes[0].color, glm::vec4(0.5f, 0, 0, 1));
    EXPECT_EQ(frame.meshes[0].layer, 4);
    // glm matrices are column-major, so column 3 holds the translation.
    EXPECT_EQ(glm::vec3(frame.meshes[0].world[3]), glm::vec3(0, 1, 10));
}

TEST_F(FrameFromWorld, DisabledOrInactiveCamerasAndRenderersDrawNothing) {
    Camera* camera = add<Camera>("Camera");
    MeshRenderer* box = add<MeshRenderer>("Box");
    LineRenderer* line = add<LineRenderer>("Line");
    line->positions = {{0, 0, 0}, {1, 0, 0}};
    ParticleSystem* smoke = add<ParticleSystem>("Smoke");
    smoke->Emit(3);
    // Everything is on at first, which proves that the empty lists further down come from the
    // switches and not from components that never drew.
    RenderFrame frame = build();
    EXPECT_EQ(frame.cameras.size(), 1u);
    EXPECT_EQ(frame.meshes.size(), 1u);
    EXPECT_EQ(frame.lines.size(), 1u);
    EXPECT_EQ(frame.particles.size(), 3u);

    // Both ways of switching off are covered: the camera and the line through the component's own
    // flag, the box and the smoke through their object's active flag.
    camera->setEnabled(false);
    box->gameObject().setActive(false);
    line->setEnabled(false);
    smoke->gameObject().setActive(false);
    frame = build();
    EXPECT_TRUE(frame.cameras.empty());
    EXPECT_TRUE(frame.meshes.empty());
    EXPECT_TRUE(frame.lines.empty());
    EXPECT_TRUE(frame.particles.empty());

    // Switching back on must bring the same components back without adding them again.
    camera->setEnabled(true);
    box->gameObject().setActive(true);
    frame = build();
    EXPECT_EQ(frame.cameras.size(), 1u);
    EXPECT_EQ(frame.meshes.size(), 1u);
}

TEST_F(FrameFromWorld, RebuildingAnUnchangedWorldAllocatesNothing) {
    Camera* camera = add<Camera>("Main Camera");
    camera->gameObject().setTag("MainCamera");
    for (int i = 0; i < 20; ++i) add<MeshRenderer>("Box", {float(i), 0, 5});
    LineRenderer* line = add<LineRenderer>("Laser");
    line->positions = {{0, 0, 0}, {0, 0, 9}, {1, 1, 9}};
    add<ParticleSystem>("Smoke")->Emit(30);
    add<DamageIndicators>("Indicators");
    DamageIndicators::activate(world_, "Classic", {5, 0, 0}, 1.0f);
    // The warm-up build: the frame's lists grow here, before the count is taken.
    build();
    const long before = allocationCount();
    // Two direct builds into the same frame; build() would add the allocations of its returned
    // copy to the count.
    builder_.build(world_, frame_, {1280, 720});
    builder_.build(world_, frame_, {1280, 720});
    EXPECT_EQ(allocationCount(), before);
    // The sizes show that the quiet builds really filled the lists, so the unchanged count is not
    // that of an empty frame.
    EXPECT_EQ(frame_.meshes.size(), 20u);
    EXPECT_EQ(frame_.particles.size(), 30u);
    EXPECT_EQ(frame_.damageMarks.size(), 1u);
}

// A level makes its effects' room at load, some of them on objects switched off until their moment (the
// bullet time's trail); the first big burst long after, or an effect switched on, then fits in the
// frame's particle list as it stands.
TEST_F(FrameFromWorld, ABurstIntoReservedEffectsFitsTheFrameWithoutGrowingIt) {
    std::vector<ParticleSystem*> effects;
    for (int i = 0; i < 4; ++i) {
        ParticleSystem* effect = add<ParticleSystem>("Effect");
        effect->maxParticles = 200;
        effect->reserveParticles();
        effects.push_back(effect);
    }
    // An effect that reserved room and was then destroyed is part of the setup, so the reserved
    // total has to cope with one that has gone.
    ParticleSystem* gone = add<ParticleSystem>("Gone");
    gone->reserveParticles();
    world_.destroy(gone->gameObject());
    effects[3]->gameObject().setActive(false);  // the trail waits for the bullet
    effects[0]->Emit(2);
    world_.step(1.0 / 60.0);
    // At most two particles are alive here and effect 3 is inactive, yet this build has to leave
    // room for all four effects' 200 each; sizing the list by live particles would make the burst
    // below grow it.
    build();  // the level's first frames: a wisp of smoke
    const long before = allocationCount();
    // Activating the object and emitting fall inside the counted stretch too, so neither may
    // allocate.
    effects[3]->gameObject().setActive(true);
    for (ParticleSystem* effect : effects) effect->Emit(200);
    builder_.build(world_, frame_, {1280, 720});
    EXPECT_EQ(allocationCount(), before);
    // Four effects of 200 make 800. Effect 0 was already given 2 particles, and maxParticles holds
    // it at 200 instead of 202.
    EXPECT_EQ(frame_.particles.size(), 800u);
}

TEST_F(FrameFromWorld, DestroyedRenderersLeaveTheFrame) {
    MeshRenderer* box = add<MeshRenderer>("Box");
    world_.destroy(box->gameObject());
    // The world is stepped between the destroy and the build, so the frame is judged after a full
    // step.
    world_.step(1.0 / 60.0);
    EXPECT_TRUE(build().meshes.empty());
}

TEST_F(FrameFromWorld, SettingsAndTheSunComeFromTheirComponentsOrDefaults) {
    // With no components in the world, the frame has to fall back on its defaults.
    RenderFrame frame = build();
    EXPECT_FALSE(frame.light.enabled);  // no light in the world: ambient only
    EXPECT_EQ(frame.sky.top, SkyGradient{}.top);

    RenderSettings* settings = add<RenderSettings>("Settings");
    settings->ambientLight = {0.1323529f, 0.1323529f, 0.1323529f, 1};
    settings->fog = true;
    settings->fogStartDistance = 10;
    settings->fogEndDistance = 90;
    settings->sky.top = {0, 0, 0.2f};
    Light* sun = add<Light>("Sun");
    // A quarter turn about x takes +z to -y, so the expected y of -1 below means that a light
    // shines along its local +z axis.
    sun->transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));  // shining down
    sun->intensity = 0.6f;
    // This light stays enabled to the end of the test, so the last check can tell a missing sun
    // from a missing light.
    Light* flash = add<Light>("Muzzle flash");
    flash->lightType = LightType::Point;
    frame = build();
    EXPECT_FLOAT_EQ(frame.ambient.r, 0.1323529f);
    EXPECT_TRUE(frame.fog.enabled);
    EXPECT_FLOAT_EQ(frame.fog.end, 90.0f);
    EXPECT_EQ(frame.sky.top, glm::vec3(0, 0, 0.2f));
    EXPECT_TRUE(frame.light.enabled);
    EXPECT_FLOAT_EQ(frame.light.intensity, 0.6f);
    EXPECT_NEAR(frame.light.direction.y, -1.0f, 1e-5f);

    // RenderFrame::clear leaves fog as it was, and the previous build turned it on in this same
    // frame, so the builder has to write the default back itself.
    settings->setEnabled(false);
    sun->setEnabled(false);
    frame = build();
    EXPECT_FALSE(frame.fog.enabled);
    EXPECT_FALSE(frame.light.enabled);  // a point light is not a sun
}

TEST_F(FrameFromWorld, APointLightGlowsWhereItStandsAsBrightAsItsIntensity) {
    Light* flash = add<Light>("Muzzle light", {1, 2, 3});
    flash->lightType = LightType::Point;
    flash->range = 10.0f;
    flash->color = {1, 0.8f, 0.5f, 1};
    // Alpha is the intensity divided by 8 and capped at 1: 4 gives 0.5, 8 gives 1, and 20 gives 1
    // as well. At intensity 0 no glow particle is added at all.
    struct Case {
        float intensity;
        size_t glows;
        float alpha;
    } cases[] = {{0.0f, 0u, 0.0f}, {4.0f, 1u, 0.5f}, {8.0f, 1u, 1.0f}, {20.0f, 1u, 1.0f}};
    for (const Case& c : cases) {
        flash->intensity = c.intensity;
        const RenderFrame frame = build();
        ASSERT_EQ(frame.particles.size(), c.glows) << c.intensity;
        // With no glow the particle list is empty, so particles[0] must not be read.
        if (!c.glows) continue;
        EXPECT_EQ(frame.particles[0].position, glm::vec3(1, 2, 3));
        EXPECT_FLOAT_EQ(frame.particles[0].size, 10.0f * Light::kGlowPerRange);
        EXPECT_FLOAT_EQ(frame.particles[0].color.a, c.alpha) << c.intensity;
    }
    // The last case left the intensity at 20, so the empty list comes from the disabled component
    // and not from a dark light.
    flash->setEnabled(false);
    EXPECT_TRUE(build().particles.empty());
}

TEST_F(FrameFromWorld, LocalSpaceLinesAreMovedIntoTheWorld) {
    LineRenderer* line = add<LineRenderer>("Laser", {10, 0, 0});
    line->useWorldSpace = false;
    // Makes two points, of which point 0 is never set: it stays at the local origin and so lands
    // on the object's position, (10, 0, 0).
    line->setPositionCount(2);
    line->setPosition(1, {0, 0, 5});
    line->setPosition(7, {9, 9, 9});  // out of range: ignored
    line->setWidth(0.2f, 0.1f);
    const RenderFrame frame = build();
    ASSERT_EQ(frame.lines.size(), 1u);
    // Points live in one pool shared by the frame's lines, so they are reached through firstPoint.
    // Local (0, 0, 5) plus the object's (10, 0, 0) gives (10, 0, 5) for the second.
    EXPECT_EQ(frame.linePoints[frame.lines[0].firstPoint], glm::vec3(10, 0, 0));
    EXPECT_EQ(frame.linePoints[frame.lines[0].firstPoint + 1], glm::vec3(10, 0, 5));
    EXPECT_FLOAT_EQ(frame.lines[0].endWidth, 0.1f);
}

TEST_F(FrameFromWorld, ContributorsAddAfterTheWorldIsIn) {
    struct Hud : RenderFrameContributor {
        size_t meshesSeen = 0;
        void addToFrame(World&, RenderFrame& frame, ScreenSize screen) override {
            // Records how many meshes are already in the frame at the moment of the call; the 1
            // expected below proves that the world's components went in first.
            meshesSeen = frame.meshes.size();
            UiText text;
            text.rect = {0, 0, static_cast<float>(screen.width), 40};
            frame.addUiText("KILLS 0 / 3", text);
            frame.scope.enabled = true;
        }
    } hud;
    add<MeshRenderer>("Box");
    world_.system<RenderScene>().addContributor(hud);
    RenderFrame frame = build();
    EXPECT_EQ(hud.meshesSeen, 1u);
    ASSERT_EQ(frame.uiTexts.size(), 1u);
    EXPECT_EQ(frame.textOf(frame.uiTexts[0]), "KILLS 0 / 3");
    EXPECT_TRUE(frame.scope.enabled);
    // hud is local to this test and dies before the fixture's world, so it is taken off the scene
    // while it still exists. The build after that also shows that its text does not linger in the
    // reused frame.
    world_.system<RenderScene>().removeContributor(hud);
    EXPECT_TRUE(build().uiTexts.empty());
}

TEST_F(FrameFromWorld, ComponentsReadTheirFieldsFromADocument) {
    // Colours appear both as hex strings and as number arrays, and enum fields as names, so one
    // document covers each notation.
    const char* document = R"({"objects": [
        {"name": "Cam", "tag": "MainCamera", "position": [0, 1.6, 0], "components": [
            {"type": "Camera", "fieldOfView": 55, "clearFlags": "solidColor", "backgroundColor": "#102030",
             "cullingMask": 255, "rect": [0, 0, 0.5, 1]}]},
        {"name": "Crate", "layer": 3, "components": [
            {"type": "MeshRenderer", "primitive": "capsule", "color": [0, 1, 0, 1], "lit": false}]},
        {"name": "World", "components": [
            {"type": "RenderSettings", "sky": {"top": "#0000ff", "horizon": [1, 1, 1]}, "fog": true},
            {"type": "Light", "lightType": "directional", "intensity": 0.8}]},
        {"name": "Beam", "components": [
            {"type": "LineRenderer", "positions": [[0, 0, 0], [0, 0, 50]], "startColor": "#ff0000"}]},
        {"name": "Hud", "components": [
            {"type": "DamageIndicators", "styles": [{"name": "Classic", "duration": 2, "color": "#ff000080"}]}]}
    ]})";
    ASSERT_TRUE(world_.buildFromDocumentText(document, "render test"));
    const RenderFrame frame = build();
    ASSERT_EQ(frame.cameras.size(), 1u);
    EXPECT_FLOAT_EQ(frame.cameras[0].verticalFovDegrees, 55.0f);
    EXPECT_EQ(frame.cameras[0].clear, CameraClear::SolidColor);
    // The green byte of #102030 is hex 20, which is 32 out of 255.
    EXPECT_NEAR(frame.cameras[0].backgroundColor.g, 32.0f / 255.0f, 1e-6f);
    EXPECT_EQ(frame.cameras[0].cullingMask, 255u);
    EXPECT_FLOAT_EQ(frame.cameras[0].viewport.width, 0.5f);
    ASSERT_EQ(frame.meshes.size(), 1u);
    EXPECT_EQ(frame.meshes[0].primitive, PrimitiveKind::Capsule);
    EXPECT_FALSE(frame.meshes[0].lit);
    EXPECT_EQ(frame.meshes[0].layer, 3);
    EXPECT_EQ(frame.sky.top, glm::vec3(0, 0, 1));
    EXPECT_TRUE(frame.fog.enabled);
    EXPECT_FLOAT_EQ(frame.light.intensity, 0.8f);
    ASSERT_EQ(frame.lines.size(), 1u);
    // Six hex digits carry no alpha, and the colour comes out opaque.
    EXPECT_EQ(frame.lines[0].startColor, glm::vec4(1, 0, 0, 1));
    // Succeeds through the "Classic" style that the document gave the Hud object.
    EXPECT_TRUE(DamageIndicators::activate(world_, "Classic", {0, 0, 10}, 1.0f));
    EXPECT_NE(Camera::main(world_), nullptr);
}

TEST_F(FrameFromWorld, AnUnknownShapeNameIsADocumentError) {
    // Declared before the document is read, so that it catches what is logged during the call.
    LogCapture log;
    EXPECT_FALSE(world_.buildFromDocumentText(
        R"({"objects": [{"name": "X", "components": [{"type": "MeshRenderer", "primitive": "teapot"}]}]})", "bad shape"));
    // The message has to name the offending value, so that whoever wrote the document can find it.
    EXPECT_TRUE(log.contains("teapot"));
}

}  // namespace
}  // namespace sl
