/*
 * Eases its object's rotation towards a yaw and pitch that arrive from outside in rotationX and
 * rotationY. Loading fills the per-level limits, the start fixes the reference orientation and
 * picks one level's limits, and each update clamps the angles and slerps towards the rotation they
 * give. The clamped angles are written back, so a drag past a limit leaves no overshoot to undo
 * before the view turns back.
 */
#include "weapon/smooth_mouse_look.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "game/session_manager.h"
#include "kit/camera_control.h"
#include "weapon/input_control.h"
#include "weapon/touch_script_navy.h"
#include "weapon/view_limits.h"

void sl::FieldTraits<SmoothMouseLook::Constraint>::read(const FieldReader& r, SmoothMouseLook::Constraint& v,
                                                        LoadContext& ctx) {
    if (r.isString()) {
        // The path of a level's ViewLimits object: copied once the whole document is built.
        SmoothMouseLook::Constraint* entry = &v;
        const std::string where = r.where();
        // The callback writes through the entry's address after the whole document is read, so the
        // vector holding the entry must not move its elements before then.
        ctx.deferReference(r.asString(), where, [entry, where](GameObject* found) {
            const ViewLimits* limits = found->getComponent<ViewLimits>();
            if (!limits) throw DocumentError(where + ": '" + found->path() + "' has no ViewLimits");
            *entry = {limits->minX, limits->maxX, limits->minY, limits->maxY};
        });
        return;
    }
    if (!r.isObject()) r.fail("expected {\"minX\", \"maxX\", \"minY\", \"maxY\"} or a path");
    // Each member is optional and a missing one keeps its present value: {"maxX": 40} on a default
    // entry gives a yaw of -360..40.
    if (r.has("minX")) v.minX = r.member("minX").asInt();
    if (r.has("maxX")) v.maxX = r.member("maxX").asInt();
    if (r.has("minY")) v.minY = r.member("minY").asInt();
    if (r.has("maxY")) v.maxY = r.member("maxY").asInt();
}

SL_DEFINE_COMPONENT(SmoothMouseLook, sl::Component) {
    t.field("sensitivity", &SmoothMouseLook::sensitivity);
    t.field("minimumX", &SmoothMouseLook::minimumX);
    t.field("maximumX", &SmoothMouseLook::maximumX);
    t.field("minimumY", &SmoothMouseLook::minimumY);
    t.field("maximumY", &SmoothMouseLook::maximumY);
    t.field("smoothSpeed", &SmoothMouseLook::smoothSpeed);
    t.field("dzAiming", &SmoothMouseLook::dzAiming);
    t.field("invertVerticalLook", &SmoothMouseLook::invertVerticalLook);
    t.field("constraint", &SmoothMouseLook::constraint);
}

// The angle is wrapped before it is clamped: with limits -40..40, 370 becomes 10, while 350 stays
// 350 and ends at 40, not at -10. min must not exceed max.
float SmoothMouseLook::ClampAngle(float angle, float min, float max) {
    return std::clamp(std::fmod(angle, 360.f), min, max);
}

void SmoothMouseLook::onEnabled() {
    TouchScriptNavy::onTouchBeginEvent.subscribe(this, &SmoothMouseLook::touchBegin);
    TouchScriptNavy::onTouchMovEvent.subscribe(this, &SmoothMouseLook::touchmove);
    TouchScriptNavy::onTouchEndEvent.subscribe(this, &SmoothMouseLook::touchend);
}

void SmoothMouseLook::onDisabled() {
    TouchScriptNavy::onTouchBeginEvent.unsubscribe(this, &SmoothMouseLook::touchBegin);
    TouchScriptNavy::onTouchMovEvent.unsubscribe(this, &SmoothMouseLook::touchmove);
    TouchScriptNavy::onTouchEndEvent.unsubscribe(this, &SmoothMouseLook::touchend);
}

void SmoothMouseLook::onStarted() {
    sl::GameObject* camera = world().findWithTag("MainCamera");
    if (CameraControl* control = camera ? camera->getComponent<CameraControl>() : nullptr)
        playerObj = control->playerObj;
    if (playerObj) InputComponent = playerObj->getComponent<InputControl>();
    if (sl::Rigidbody* body = getComponent<sl::Rigidbody>()) body->freezeRotation = true;
    sensitivityAmt = sensitivity;
    // Start from where the camera looks (pitch and yaw), without roll.
    const glm::vec3 angles = camera ? camera->transform().eulerAngles() : transform().eulerAngles();
    originalRotation = sl::quatFromEuler(glm::vec3(angles.x, angles.y, 0.f));
    if (!constraint.empty()) applyConstraint(SessionManager::currentLevelNumber);
    // originalRotation already holds the starting pitch and yaw, so the angles relative to it
    // begin at 0.
    rotationX = 0.f;
    rotationY = 0.f;
}

void SmoothMouseLook::applyConstraint(int level) {
    // Negative levels are turned away before the cast to size_t. With 3 entries, level 3 logs and
    // keeps the current limits.
    if (level < 0 || level >= static_cast<int>(constraint.size())) {
        sl::Log::warning("SmoothMouseLook: no view limits for level " + std::to_string(level) +
                         "; keeping yaw " + std::to_string(minimumX) + ".." + std::to_string(maximumX));
        return;
    }
    const Constraint& c = constraint[static_cast<size_t>(level)];
    maximumX = static_cast<float>(c.maxX);
    minimumX = static_cast<float>(c.minX);
    maximumY = static_cast<float>(c.maxY);
    minimumY = static_cast<float>(c.minY);
}

glm::quat SmoothMouseLook::targetRotation() const {
    const glm::quat yaw = glm::angleAxis(glm::radians(rotationX), glm::vec3(0.f, 1.f, 0.f));
    const glm::quat pitch = glm::angleAxis(glm::radians(rotationY), glm::vec3(1.f, 0.f, 0.f));
    // Pitch is applied inside the yawed frame, so the two add no roll relative to the start. The
    // angles are used as they stand, which may be past the limits until the next update clamps
    // them.
    return originalRotation * yaw * pitch;
}

void SmoothMouseLook::onUpdate() {
    const sl::Clock& clock = world().clock();
    const double timeScale = clock.activeTimeScale();
    const double smoothDelta = clock.smoothDeltaTime();
    if (timeScale <= 0 || smoothDelta <= 0) return;
    rotationX = ClampAngle(rotationX, minimumX, maximumX);
    rotationY = ClampAngle(rotationY, minimumY, maximumY);
    inputY = rotationY;
    xQuaternion = glm::angleAxis(glm::radians(rotationX), glm::vec3(0.f, 1.f, 0.f));
    yQuaternion = glm::angleAxis(glm::radians(rotationY), glm::vec3(1.f, 0.f, 0.f));
    const glm::quat target = originalRotation * xQuaternion * yQuaternion;
    // At smoothSpeed 0.35 and a 1/60 s frame the factor is 0.35; at time scale 0.5 the frame
    // counts 1/120 s and the division brings it back to 0.35. A long frame of 0.1 s gives 2.1,
    // held to 1 so the slerp does not overshoot.
    const float follow = std::clamp(static_cast<float>(smoothSpeed * smoothDelta * 60.0 / timeScale), 0.f, 1.f);
    transform().setRotation(glm::slerp(transform().rotation(), target, follow));
}

void SmoothMouseLook::touchBegin(glm::vec2) {}
void SmoothMouseLook::touchmove(glm::vec2) { isTouchMoved = true; }
void SmoothMouseLook::touchend(glm::vec2) { isTouchMoved = false; }
