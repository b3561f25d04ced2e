#include "weapon/laser_beam.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render_model/particle_system.h"
#include "engine/render_model/render_field_traits.h"

SL_DEFINE_COMPONENT(LaserBeam, sl::Component) {
    t.field("laserWidth", &LaserBeam::laserWidth);
    t.field("noise", &LaserBeam::noise);
    t.field("maxLength", &LaserBeam::maxLength);
    t.field("color", &LaserBeam::color);
}

int LaserBeam::lengthForHit(float distance) {
    // nearbyint rounds to even under the default rounding mode, as the beam wants.
    return static_cast<int>(std::nearbyint(distance)) + 2;
}

void LaserBeam::onStarted() {
    lineRenderer = gameObject().getComponent<sl::LineRenderer>();
    if (sl::LineRenderer* line = lineRenderer.get()) line->setWidth(laserWidth, laserWidth);
    myTransform = &gameObject();
    jitter_.setSeed(std::hash<std::string>{}(gameObject().path()));
    offset_ = glm::vec3(0.f);
    // The end effect is a child's: one on the beam itself would carry the beam to the hit point.
    endEffect = nullptr;
    for (sl::Transform* child : transform().children())
        if (auto* p = child->gameObject().getComponentInChildren<sl::ParticleSystem>()) {
            endEffect = p;
            break;
        }
}

void LaserBeam::onUpdate() {
    sl::ParticleSystem* effect = endEffect.get();
    sl::LineRenderer* line = lineRenderer.get();
    if (line && !line->enabled()) {
        // A hidden beam (a laser sight not yet switched on) shows no glow either.
        if (effect && effect->isPlaying()) effect->Stop();
        return;
    }
    const glm::vec3 from = transform().position();
    const glm::vec3 forward = transform().forward();

    // The nearest solid hit: triggers (pickup zones, sensors) do not stop a beam of light.
    sl::RaycastHit solid;
    const sl::RaycastHit* nearest = nullptr;
    if (sl::Physics::raycastFirstWhere(from, forward, solid, maxLength, sl::kAllLayers, sl::TriggerQuery::Include,
                                       [](const sl::Collider& collider) { return !collider.isTrigger; }))
        nearest = &solid;
    if (nearest) {
        length = lengthForHit(nearest->distance);
        if (effect) {
            effect->transform().setPosition(nearest->point);
            if (!effect->isPlaying()) effect->Play();
        }
    } else {
        if (effect && effect->isPlaying()) effect->Stop();
        length = static_cast<int>(std::trunc(maxLength));
    }
    if (length < 0) length = 0;
    frame_.from = from;
    frame_.forward = forward;
    frame_.noise = noise;
    frame_.jitter = jitter_;
    // Two draws a point, taken when the points are worked out; the stream moves on as if they were now.
    jitter_.skip(2 * static_cast<uint64_t>(length));
    if (!line) return;  // nothing shows the points
    line->setColors(color, color);
    line->setPendingPoints(length, *this);
}

void LaserBeam::fillLinePoints(std::vector<glm::vec3>& points) const {
    const glm::vec3 from = frame_.from;
    const glm::vec3 forward = frame_.forward;
    sl::Random random = frame_.jitter;
    // Locals in the loop (the generator's calls could otherwise touch the members), the same sums.
    const float jitter = frame_.noise;
    glm::vec3 point = offset_;
    const int count = static_cast<int>(points.size());
    for (int i = 0; i < count; ++i) {
        const float along = static_cast<float>(i);
        point.x = from.x + forward.x * along + random.range(-jitter, jitter);
        point.z = forward.z * along + random.range(-jitter, jitter) + from.z;
        // The beam keeps to the laser's own height along its slope (a flat y of 0 would draw it on the
        // ground whatever the sniper's roof).
        point.y = from.y + forward.y * along;
        points[static_cast<size_t>(i)] = point;
    }
    offset_ = point;
    if (count > 0) points[0] = from;
    position.assign(points.begin(), points.end());
}
