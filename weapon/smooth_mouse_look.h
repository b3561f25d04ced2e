// The look controller on the camera rig: keeps a yaw (rotationX) and a pitch (rotationY, positive looks
// down) relative to the orientation the rig had when it started, clamps them to the level's view limits
// and turns the rig towards them smoothly. The drags come in through TouchScriptNavy, which writes the
// angles; this component only follows them.
//
// Each frame with the time scale and the smoothed frame time above 0: both angles are wrapped and clamped
// (ClampAngle), and the rig's rotation moves towards the start orientation turned by the yaw about the up
// axis and then by the pitch about the right axis, by the factor smoothSpeed x smoothed frame time x 60 /
// time scale, so the look keeps its real-time pace in slow motion. At time scale 0 it does not move.
// Limits: `constraint` holds one entry per level number; the entry of SessionManager.currentLevelNumber
// replaces the defaults (yaw -360..360, pitch -85..85) when the look starts. An entry is written inline
// ({"minX": -40, "maxX": 40, "minY": -20, "maxY": 30}) or as the path of an object with a ViewLimits.
// Depends on: engine/core, touch_script_navy.h (its events), game/session_manager.h, kit/camera_control.h.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/component.h"

class InputControl;

class SmoothMouseLook : public sl::Component {
    SL_COMPONENT(SmoothMouseLook, sl::Component)
public:
    struct Constraint {
        int minX = -360, maxX = 360, minY = -85, maxY = 85;
    };

    sl::Ref<InputControl> InputComponent;
    sl::ObjectRef playerObj;
    float sensitivity = 1.f;
    float sensitivityAmt = 4.f;
    float minimumX = -360.f, maximumX = 360.f, minimumY = -85.f, maximumY = 85.f;
    float rotationX = 0.f, rotationY = 0.f;
    glm::quat xQuaternion{1.f, 0.f, 0.f, 0.f}, yQuaternion{1.f, 0.f, 0.f, 0.f};
    float inputY = 0.f;
    float horizontalDelta = 0.f;
    float smoothSpeed = 0.35f;
    double playerMovedTime = 0;
    glm::quat originalRotation{1.f, 0.f, 0.f, 0.f};
    float recoilX = 0.f, recoilY = 0.f;  // gathered by the weapon's kick; the look does not apply them
    bool dzAiming = false, invertVerticalLook = false, thirdPerson = false, tpIdleCamRotate = false;
    std::vector<Constraint> constraint;
    bool isTouchMoved = false;

    // The remainder of angle / 360 (keeping the sign of angle), clamped to min..max.
    static float ClampAngle(float angle, float min, float max);
    // The rotation the look is heading for.
    glm::quat targetRotation() const;
    // Takes the limits of one level (an index outside `constraint` keeps the current ones).
    void applyConstraint(int level);

    void touchBegin(glm::vec2 position);
    void touchmove(glm::vec2 position);
    void touchend(glm::vec2 position);

protected:
    void onEnabled() override;
    void onStarted() override;
    void onUpdate() override;
    void onDisabled() override;
};

namespace sl {
template <>
struct FieldTraits<::SmoothMouseLook::Constraint> {
    static void read(const FieldReader& r, ::SmoothMouseLook::Constraint& v, LoadContext& ctx);
    static void remap(::SmoothMouseLook::Constraint&, const RemapTable&) {}
};
}  // namespace sl
