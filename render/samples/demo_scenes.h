// Test scenes built from primitives, shared by the demo program, the render tests and the benchmark.
// Depends on: the render model only (no GL), so scenes can also be checked without a context.
#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render_model/camera_math.h"
#include "engine/render_model/render_frame.h"

namespace sl::samples {

// Translation, rotation and scale in one world matrix.
glm::mat4 placement(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale);
// A rotation about Y by `degrees` (turning +Z towards +X).
glm::quat yaw(float degrees);

struct PersonLook {
    glm::vec4 shirt{0.2f, 0.35f, 0.7f, 1.0f};
    glm::vec4 trousers{0.15f, 0.15f, 0.2f, 1.0f};
    glm::vec4 skin{0.93f, 0.72f, 0.57f, 1.0f};
    uint8_t layer = 0;
};
// A standing person about 1.8 m tall with its feet at `feet`, facing `yawDegrees` (0 = +Z): legs, torso,
// arms and a distinct skin-coloured head. Returns the head's centre.
glm::vec3 addPerson(RenderFrame& frame, const glm::vec3& feet, float yawDegrees, const PersonLook& look = {});

// The demo: ground, boxes, a person, sky and light, a laser line, a few particles, UI text and a button.
// `seconds` animates the particles and the camera's gentle turn; `lookYaw` and `lookPitch` add a user turn.
void buildDemoScene(RenderFrame& frame, ScreenSize screen, float seconds, float lookYaw = 0.0f, float lookPitch = 0.0f);

// A level-sized scene for the benchmark: about `boxCount` boxes scattered over a 200 m square, `peopleCount`
// people, a weapon camera, laser lines, particles and a HUD. The same frameIndex gives the same frame.
void buildLevelScene(RenderFrame& frame, ScreenSize screen, int frameIndex, int boxCount = 300, int peopleCount = 30);

}  // namespace sl::samples
