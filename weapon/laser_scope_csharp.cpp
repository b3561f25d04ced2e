/*
 * Sweeps an enemy's laser between two points held in front of the camera and raises an event once
 * it is on them after they have met. ResetTarget must come first: it frees the laser, places the
 * holder, starts the points' tweens and sets rotation_, without which onUpdate does nothing. Each
 * update then turns the laser a little toward targetSpawnPoint, stores the miss in playerDistance
 * and swaps the target when that is small enough.
 */
#include "weapon/laser_scope_csharp.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/motion/tween.h"
#include "engine/render_model/line_renderer.h"
#include "game/session_manager.h"

SL_DEFINE_COMPONENT(LaserScopeCSharp, sl::Component) {
    t.field("AIComponent", &LaserScopeCSharp::AIComponent);
    t.field("mainCamTransform", &LaserScopeCSharp::mainCamTransform);
    t.field("laserLookAtTargetSpeed", &LaserScopeCSharp::laserLookAtTargetSpeed);
    t.field("PlayerHitSpawnPointsConvergeSpeed", &LaserScopeCSharp::PlayerHitSpawnPointsConvergeSpeed);
    t.field("PlayerHitSpawnPoints", &LaserScopeCSharp::PlayerHitSpawnPoints);
    t.field("positionOfLaserHitting", &LaserScopeCSharp::positionOfLaserHitting);
    t.field("playerDistance", &LaserScopeCSharp::playerDistance);
    t.field("targetSpawnPoint", &LaserScopeCSharp::targetSpawnPoint);
    t.method("ResetTarget", &LaserScopeCSharp::ResetTarget);
}

namespace {

// The rotation whose forward axis points from `from` to `to` (none when they coincide).
bool lookRotation(const glm::vec3& from, const glm::vec3& to, glm::quat& out) {
    const glm::vec3 d = to - from;
    // Points closer than about a millionth of a unit give no direction to normalize; out is left
    // untouched, so callers use it only on true.
    if (glm::dot(d, d) < 1e-12f) return false;
    const glm::vec3 dir = glm::normalize(d);
    // The up vector must not be parallel to the direction, so within about 2.6 degrees of vertical
    // Z stands in for Y.
    const glm::vec3 up = std::abs(dir.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // Our forward is +Z: quatLookAt looks along -Z, so it is given the opposite direction.
    out = glm::quatLookAt(-dir, up);
    return true;
}

}  // namespace

void LaserScopeCSharp::onCreated() {
    lineRenderer_ = gameObject().getComponent<sl::LineRenderer>();
    if (sl::LineRenderer* line = lineRenderer_.get()) line->setEnabled(false);
}

sl::GameObject* LaserScopeCSharp::holderChild(size_t index) const {
    const sl::GameObject* holder = PlayerHitSpawnPoints.get();
    const sl::Transform* child = holder ? holder->transform().child(index) : nullptr;
    return child ? &child->gameObject() : nullptr;
}

void LaserScopeCSharp::ResetTarget() {
    if (isStarted_) return;
    isStarted_ = true;
    // The laser leaves its enemy's turning parent where it stands: from now on it aims by itself.
    transform().setParent(nullptr, true);
    if (sl::LineRenderer* line = lineRenderer_.get()) line->setEnabled(true);
    sl::GameObject* holder = PlayerHitSpawnPoints.get();
    if (!mainCamTransform) mainCamTransform = world().findWithTag("MainCamera");  // a prefab cannot name the rig
    sl::GameObject* camera = mainCamTransform.get();
    if (!holder) return;
    if (camera) holder->transform().setParent(&camera->transform(), false);
    holder->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    if (const sl::GameObject* place = positionOfLaserHitting.get())
        holder->transform().setLocalPosition(place->transform().localPosition());
    const int count = static_cast<int>(holder->transform().childCount());
    if (count == 0) return;
    sl::GameObject* first = holderChild(static_cast<size_t>(world().random().range(0, count)));
    targetSpawnPoint = first;
    glm::quat aim;
    if (first && lookRotation(transform().position(), first->transform().position(), aim)) transform().setRotation(aim);
    rotation_ = true;
    // The points head for the holder's own origin, so the sweep narrows until their positions are
    // equal, which onUpdate tests for.
    for (sl::Transform* child : holder->transform().children())
        sl::Tween::moveLocal(child->gameObject(), glm::vec3(0.f), PlayerHitSpawnPointsConvergeSpeed).ease(sl::Ease::Linear);
}

void LaserScopeCSharp::onUpdate() {
    sl::GameObject* target = targetSpawnPoint.get();
    if (!rotation_ || !target || SessionManager::isSlowMotion) return;
    const float dt = static_cast<float>(world().clock().deltaTime());
    const glm::vec3 from = transform().position();
    const glm::vec3 point = target->transform().position();
    glm::quat aim;
    // The step is a share of the angle left, not a fixed rate: speed 0.4 and a 0.02 s frame turn
    // the laser by 0.008 of it. The clamp keeps a long frame from turning past the target.
    if (lookRotation(from, point, aim))
        transform().setRotation(glm::slerp(transform().rotation(), aim, glm::clamp(dt * laserLookAtTargetSpeed, 0.f, 1.f)));

    // How far the laser's end passes from the point: the laser's forward axis at the point's distance.
    const float reach = glm::length(point - from);
    // At 50 units an aim 0.01 radian off misses by about 0.5; it has to come within about 0.002
    // radian to pass the test below.
    playerDistance = glm::length(point - (from + transform().forward() * reach));
    if (playerDistance > 0.1f) return;
    // A name containing 1 sends the laser on to child 1, any other name back to child 0.
    const bool atFirst = target->name().find('1') != std::string::npos;
    targetSpawnPoint = holderChild(atFirst ? 1 : 0);
    sl::GameObject* a = holderChild(0);
    sl::GameObject* b = holderChild(1);
    if (a && b && a->transform().position() == b->transform().position() && OnCharacterDied.hasSubscribers())
        OnCharacterDied.raise();
}
