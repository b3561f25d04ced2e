// Demo and benchmark scenes.
#include "render/samples/demo_scenes.h"

#include <cmath>
#include <cstdio>

#include <glm/gtc/matrix_transform.hpp>

namespace sl::samples {

// The product applies right to left: scale in the mesh's own axes, then turn, then move. Swapping
// the factors would shear turned boxes or scale their positions.
glm::mat4 placement(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale) {
    return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation) * glm::scale(glm::mat4(1.0f), scale);
}

// Positive degrees swing +Z towards +X: 0 faces +Z, 90 faces +X and 180 faces -Z.
glm::quat yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

static void addMesh(RenderFrame& frame, PrimitiveKind kind, const glm::mat4& world, const glm::vec4& color,
                    uint8_t layer = 0, bool lit = true) {
    MeshInstance instance;
    instance.primitive = kind;
    instance.world = world;
    instance.color = color;
    instance.layer = layer;
    instance.lit = lit;
    frame.meshes.push_back(instance);
}

// Builds the figure from parts given in its own space, with the ground point between the legs as
// origin and +Z as the front. The yaw turns each offset as well as each mesh, so the parts stay
// joined at any heading. Returns the centre of the head in world space, 1.66 above the feet.
glm::vec3 addPerson(RenderFrame& frame, const glm::vec3& feet, float yawDegrees, const PersonLook& look) {
    const glm::quat turn = yaw(yawDegrees);
    const auto at = [&](float x, float y, float z) { return feet + turn * glm::vec3(x, y, z); };
    // Legs: cylinders are 2 high and 1 across, so a scale of (0.17, 0.42, 0.17) makes 0.84 m legs.
    addMesh(frame, PrimitiveKind::Cylinder, placement(at(-0.12f, 0.42f, 0), turn, {0.17f, 0.42f, 0.17f}), look.trousers, look.layer);
    addMesh(frame, PrimitiveKind::Cylinder, placement(at(0.12f, 0.42f, 0), turn, {0.17f, 0.42f, 0.17f}), look.trousers, look.layer);
    // The torso spans 1.15 ± 0.31, so it starts at 0.84, exactly where the legs end. Changing
    // either height means moving the other.
    addMesh(frame, PrimitiveKind::Cube, placement(at(0, 1.15f, 0), turn, {0.46f, 0.62f, 0.26f}), look.shirt, look.layer);
    addMesh(frame, PrimitiveKind::Capsule, placement(at(-0.31f, 1.1f, 0), turn, {0.12f, 0.33f, 0.12f}), look.shirt, look.layer);
    addMesh(frame, PrimitiveKind::Capsule, placement(at(0.31f, 1.1f, 0), turn, {0.12f, 0.33f, 0.12f}), look.shirt, look.layer);
    addMesh(frame, PrimitiveKind::Cylinder, placement(at(0, 1.5f, 0), turn, {0.1f, 0.05f, 0.1f}), look.skin, look.layer);
    const glm::vec3 head = at(0, 1.66f, 0);
    addMesh(frame, PrimitiveKind::Sphere, placement(head, turn, {0.25f, 0.28f, 0.25f}), look.skin, look.layer);
    // Hair on top and at the back keeps the head readable from any side.
    addMesh(frame, PrimitiveKind::Sphere, placement(at(0, 1.71f, -0.02f), turn, {0.26f, 0.2f, 0.25f}), {0.2f, 0.12f, 0.06f, 1.0f},
            look.layer);
    return head;
}

static void addText(RenderFrame& frame, const char* text, PixelRect rect, float size, glm::vec4 color, TextAlignH h, TextAlignV v) {
    UiText style;
    style.rect = rect;
    style.pixelSize = size;
    style.color = color;
    style.alignH = h;
    style.alignV = v;
    frame.addUiText(text, style);
}

// The background goes in before the label because the UI is drawn in its listed order. Corner and
// text size follow the height: 96 pixels give a corner of 24 and text of 43.2.
static void addButton(RenderFrame& frame, const char* label, PixelRect rect, glm::vec4 color) {
    UiRect button;
    button.rect = rect;
    button.color = color;
    button.shape = UiShape::RoundedRect;
    button.shapeParam = rect.height * 0.25f;
    frame.addUiRect(button);
    addText(frame, label, rect, rect.height * 0.45f, {1, 1, 1, 1}, TextAlignH::Center, TextAlignV::Middle);
}

static void setDaylight(RenderFrame& frame) {
    frame.light.direction = {0.45f, -0.8f, 0.35f};
    frame.light.color = {1.0f, 0.95f, 0.85f};
    frame.light.intensity = 0.75f;
    frame.ambient = {0.5f, 0.5f, 0.55f};
    frame.sky.top = {0.22f, 0.42f, 0.78f};
    // Both scenes use this same colour for their fog, so distant meshes fade into the horizon;
    // change them together.
    frame.sky.horizon = {0.78f, 0.85f, 0.93f};
    frame.sky.bottom = {0.4f, 0.38f, 0.34f};
}

// Refills the frame from its arguments alone, so the same values give the same picture. The look
// angles are in degrees and add to the camera's own sway and tilt.
void buildDemoScene(RenderFrame& frame, ScreenSize screen, float seconds, float lookYaw, float lookPitch) {
    frame.clear();
    setDaylight(frame);
    frame.fog = {true, {0.78f, 0.85f, 0.93f}, 40.0f, 180.0f};

    CameraView camera;
    camera.position = {0.0f, 1.7f, -7.0f};
    // Pitch is applied first and yaw after it about the world's vertical, which keeps the horizon
    // level. The sway reaches 6 degrees each way in a cycle of about 21 seconds; positive pitch
    // looks down.
    camera.rotation = yaw(std::sin(seconds * 0.3f) * 6.0f + lookYaw) *
                      glm::angleAxis(glm::radians(8.0f + lookPitch), glm::vec3(1, 0, 0));
    camera.verticalFovDegrees = 60.0f;
    camera.clear = CameraClear::Sky;
    frame.cameras.push_back(camera);

    // glm's quaternion constructor takes w first, so (1, 0, 0, 0) means no rotation.
    addMesh(frame, PrimitiveKind::Plane, placement({0, 0, 20}, glm::quat(1, 0, 0, 0), {60, 1, 60}), {0.42f, 0.5f, 0.36f, 1});
    addMesh(frame, PrimitiveKind::Cube, placement({-3.0f, 0.75f, 2.0f}, yaw(20), {1.5f, 1.5f, 1.5f}), {0.85f, 0.2f, 0.15f, 1});
    addMesh(frame, PrimitiveKind::Cube, placement({3.2f, 0.5f, 1.0f}, yaw(-10), {1.0f, 1.0f, 1.0f}), {0.95f, 0.8f, 0.2f, 1});
    addMesh(frame, PrimitiveKind::Cube, placement({4.5f, 1.5f, 8.0f}, yaw(35), {3.0f, 3.0f, 3.0f}), {0.55f, 0.55f, 0.6f, 1});
    addMesh(frame, PrimitiveKind::Cylinder, placement({-6.0f, 1.5f, 10.0f}, glm::quat(1, 0, 0, 0), {1.0f, 1.5f, 1.0f}),
            {0.6f, 0.45f, 0.3f, 1});
    addMesh(frame, PrimitiveKind::Sphere, placement({-1.5f, 0.4f, -1.0f}, glm::quat(1, 0, 0, 0), {0.8f, 0.8f, 0.8f}),
            {0.2f, 0.7f, 0.9f, 1});
    // A slab 0.1 high centred at 0.05, so its top is at 0.1, the height of the first person's feet
    // below.
    addMesh(frame, PrimitiveKind::Cube, placement({0.0f, 0.05f, 1.5f}, glm::quat(1, 0, 0, 0), {2.0f, 0.1f, 2.0f}),
            {0.7f, 0.7f, 0.7f, 1});
    addPerson(frame, {0.0f, 0.1f, 1.5f}, 180.0f);
    addPerson(frame, {-4.5f, 0.0f, 12.0f}, 150.0f, {{0.7f, 0.2f, 0.2f, 1}, {0.25f, 0.2f, 0.15f, 1}, {0.6f, 0.42f, 0.3f, 1}, 0});

    // A red laser from a far rooftop towards the camera, passing beside it.
    const glm::vec3 laser[2] = {{6.0f, 3.0f, 14.0f}, {1.2f, 1.6f, -5.0f}};
    LineStrip beam;
    beam.startWidth = beam.endWidth = 0.03f;
    beam.startColor = {1.0f, 0.1f, 0.1f, 0.9f};
    beam.endColor = {1.0f, 0.1f, 0.1f, 0.2f};
    frame.addLine(laser, 2, beam);

    // A little smoke rising from the yellow box.
    for (int i = 0; i < 24; ++i) {
        // Each puff lives two seconds, and i / 24 staggers them evenly. Puff 12 at 1.5 seconds has
        // 0.75 + 0.5 = 1.25, which wraps to 0.25. Seconds should not be negative, as fmod would
        // then give negative ages.
        const float t = std::fmod(seconds * 0.5f + static_cast<float>(i) / 24.0f, 1.0f);
        Particle smoke;
        smoke.position = {3.2f + std::sin(static_cast<float>(i) * 2.4f) * 0.3f * t, 1.0f + t * 2.5f, 1.0f + std::cos(static_cast<float>(i)) * 0.2f};
        smoke.size = 0.25f + t * 0.6f;
        // The opacity reaches zero as t nears 1, so the jump back to the box's top is not seen.
        smoke.color = {0.85f, 0.85f, 0.85f, 0.55f * (1.0f - t)};
        frame.particles.push_back(smoke);
    }

    const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    addText(frame, "Sightline render demo", {24, 20, w * 0.6f, 40}, 32, {1, 1, 1, 1}, TextAlignH::Left, TextAlignV::Top);
    addText(frame, "drag to look  -  F3 developer overlay  -  Esc quits", {24, 58, w * 0.6f, 24}, 18, {1, 1, 1, 0.85f},
            TextAlignH::Left, TextAlignV::Top);
    addButton(frame, "FIRE", {w - 200, h - 130, 170, 96}, {0.8f, 0.15f, 0.1f, 0.9f});

    UiRect healthBack;
    healthBack.rect = {24, h - 48, 260, 22};
    healthBack.color = {0, 0, 0, 0.5f};
    frame.addUiRect(healthBack);
    // Copies the backing's rectangle so the two line up, and is added after it to be drawn on top.
    // At 0.7 the bar covers 182 of the 260 pixels.
    UiRect health = healthBack;
    health.color = {0.2f, 0.85f, 0.3f, 1};
    health.fill = FillMethod::Horizontal;
    health.fillAmount = 0.7f;
    frame.addUiRect(health);
    UiRect reload;
    reload.rect = {w - 290, h - 120, 76, 76};
    reload.color = {1, 1, 1, 0.9f};
    reload.shape = UiShape::Ring;
    reload.shapeParam = 0.22f;
    reload.fill = FillMethod::Radial;
    reload.fillAmount = std::fmod(seconds * 0.25f, 1.0f);
    frame.addUiRect(reload);
}

// Time comes from the frame number, not a clock, so a given frame has the same content in each run
// with the same arguments, however fast it is drawn.
void buildLevelScene(RenderFrame& frame, ScreenSize screen, int frameIndex, int boxCount, int peopleCount) {
    frame.clear();
    setDaylight(frame);
    frame.fog = {true, {0.78f, 0.85f, 0.93f}, 60.0f, 260.0f};
    const float t = static_cast<float>(frameIndex) / 60.0f;

    CameraView main;
    main.position = {0.0f, 12.0f, -40.0f};
    main.rotation = yaw(std::sin(t * 0.5f) * 20.0f) * glm::angleAxis(glm::radians(12.0f), glm::vec3(1, 0, 0));
    main.verticalFovDegrees = 50.0f;
    main.cullingMask = ~(1u << 8);  // layer 8: the weapon
    frame.cameras.push_back(main);
    // Copied once main's pose is final, so both cameras share it and the rifle placed from main
    // lines up. Clearing only depth keeps the town's picture while stopping its boxes from hiding
    // the rifle.
    CameraView weapon = main;
    weapon.depth = 1.0f;
    weapon.clear = CameraClear::DepthOnly;
    weapon.cullingMask = 1u << 8;
    weapon.nearPlane = 0.01f;
    weapon.farPlane = 10.0f;
    frame.cameras.push_back(weapon);

    addMesh(frame, PrimitiveKind::Plane, placement({0, 0, 60}, glm::quat(1, 0, 0, 0), {24, 1, 24}), {0.42f, 0.5f, 0.36f, 1});
    // Boxes on a jittered grid: buildings, crates and walls of a town block.
    uint32_t seed = 12345u;
    // A linear congruential generator; the unsigned arithmetic wraps at 32 bits. The top 24 bits
    // fit a float exactly, so results run from 0 up to but not including 1. The first call leaves
    // seed at 87628868 and returns about 0.0204. The seed restarts with each frame, which keeps
    // the boxes still.
    const auto next = [&]() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < boxCount; ++i) {
        // Braced lists evaluate left to right, so the draws reach x, y and z in a fixed order.
        // Adding or dropping a draw changes everything after it, shirts included. The first width
        // is 1 + 0.0204 * 6, about 1.12.
        const glm::vec3 size{1.0f + next() * 6.0f, 1.0f + next() * 9.0f, 1.0f + next() * 6.0f};
        // Half the height as y stands the box on the ground; x spans -100 to 100 and z -20 to 180.
        const glm::vec3 position{(next() - 0.5f) * 200.0f, size.y * 0.5f, next() * 200.0f - 20.0f};
        const glm::vec4 color{0.45f + next() * 0.4f, 0.4f + next() * 0.35f, 0.35f + next() * 0.35f, 1.0f};
        addMesh(frame, PrimitiveKind::Cube, placement(position, yaw(next() * 90.0f), size), color, 0);
    }
    for (int i = 0; i < peopleCount; ++i) {
        const float angle = static_cast<float>(i) * 0.7f + t * 0.2f;
        // People circle (0, 0, 20) at 0.2 radians a second, each one unit further out than the
        // last: person 3 has radii of 13 in x and 11 in z.
        const glm::vec3 feet{std::sin(angle) * (10.0f + static_cast<float>(i)), 0.0f, 20.0f + std::cos(angle) * (8.0f + static_cast<float>(i))};
        PersonLook look;
        // Continues the boxes' random sequence, so the shirt colours depend on boxCount but stay
        // the same from frame to frame.
        look.shirt = {0.2f + 0.6f * next(), 0.2f + 0.5f * next(), 0.3f + 0.5f * next(), 1.0f};
        addPerson(frame, feet, angle * 57.3f, look);
    }
    // The rifle in front of the weapon camera.
    const glm::quat view = main.rotation;
    // The offset is turned by the view, so the rifle holds its place on screen as the camera
    // sways. Layer 8 leaves it to the weapon camera alone; its depth of 0.25 to 0.95 lies within
    // that camera's near and far planes.
    addMesh(frame, PrimitiveKind::Cube, placement(main.position + view * glm::vec3(0.25f, -0.22f, 0.6f), view, {0.06f, 0.08f, 0.7f}),
            {0.15f, 0.15f, 0.15f, 1}, 8);
    // The quarter turn about X lays the upright cylinder along the view direction.
    addMesh(frame, PrimitiveKind::Cylinder, placement(main.position + view * glm::vec3(0.25f, -0.13f, 0.55f),
                                                      view * glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)), {0.05f, 0.15f, 0.05f}),
            {0.1f, 0.1f, 0.1f, 1}, 8);

    for (int i = 0; i < 4; ++i) {
        const glm::vec3 points[2] = {{-40.0f + 25.0f * static_cast<float>(i), 15.0f, 120.0f}, {main.position + glm::vec3(1.0f, -1.0f, 3.0f)}};
        LineStrip beam;
        beam.startWidth = beam.endWidth = 0.08f;
        beam.startColor = beam.endColor = {1.0f, 0.1f, 0.1f, 0.8f};
        frame.addLine(points, 2, beam);
    }
    for (int i = 0; i < 200; ++i) {
        const float phase = std::fmod(t * 0.4f + static_cast<float>(i) / 200.0f, 1.0f);
        Particle p;
        // Ten columns by twenty rows; i / 10 must stay an integer division to pick the row.
        // Particle 57 is in column 7, row 5, at x 8 and z 40.
        p.position = {-20.0f + static_cast<float>(i % 10) * 4.0f, 0.5f + phase * 6.0f, 30.0f + static_cast<float>(i / 10) * 2.0f};
        p.size = 0.4f + phase;
        p.color = {0.7f, 0.7f, 0.7f, 0.5f * (1.0f - phase)};
        frame.particles.push_back(p);
    }

    const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    char ammo[32];
    // One round goes every 20 frames, from 30 down to 1, and after 600 frames it is full again.
    // Frame 45 shows 28.
    std::snprintf(ammo, sizeof(ammo), "AMMO %d / 30", 30 - (frameIndex / 20) % 30);
    addText(frame, ammo, {w - 320, 20, 300, 40}, 28, {1, 1, 1, 1}, TextAlignH::Right, TextAlignV::Top);
    addText(frame, "KILLS 2 / 5", {20, 20, 300, 40}, 28, {1, 1, 1, 1}, TextAlignH::Left, TextAlignV::Top);
    addText(frame, "3X", {w - 150, h * 0.5f - 200, 100, 30}, 24, {1, 1, 1, 1}, TextAlignH::Center, TextAlignV::Middle);
    addButton(frame, "FIRE", {w - 200, h - 130, 170, 96}, {0.8f, 0.15f, 0.1f, 0.9f});
    addButton(frame, "II", {w * 0.5f - 30, 16, 60, 48}, {0.1f, 0.1f, 0.1f, 0.6f});
    UiRect track;
    track.rect = {w - 110, h * 0.5f - 160, 24, 320};
    track.color = {0, 0, 0, 0.4f};
    track.shape = UiShape::RoundedRect;
    track.shapeParam = 12;
    frame.addUiRect(track);
    UiRect handle;
    // The 48-pixel handle is centred on the 24-pixel track, both at w - 98. Its top edge moves
    // between 100 pixels below and 100 above mid-screen, so it stays within the track.
    handle.rect = {w - 122, h * 0.5f + 100 - 200.0f * (0.5f + 0.5f * std::sin(t)), 48, 48};
    handle.color = {1, 1, 1, 0.9f};
    handle.shape = UiShape::Circle;
    frame.addUiRect(handle);
    UiRect health;
    health.rect = {20, h - 44, 260, 20};
    health.color = {0.85f, 0.2f, 0.2f, 1};
    health.fill = FillMethod::Horizontal;
    health.fillAmount = 0.6f;
    frame.addUiRect(health);
    DamageMark mark;
    mark.angleRadians = 1.2f;
    // Pulses between 0 and 1 about every 2.1 seconds; the mark is listed in each frame, even when
    // fully faded.
    mark.alpha = 0.5f + 0.5f * std::sin(t * 3.0f);
    frame.damageMarks.push_back(mark);
}

}  // namespace sl::samples
