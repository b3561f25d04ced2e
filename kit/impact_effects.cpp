#include "kit/impact_effects.h"

#include "kit/bullet_tracer.h"
#include "kit/object_pool.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render_model/line_renderer.h"
#include "engine/render_model/mesh_renderer.h"
#include "engine/render_model/particle_system.h"

SL_DEFINE_COMPONENT(ImpactEffects, sl::Component) {
    t.field("bloodBurst", &ImpactEffects::bloodBurst);
    t.field("splashBurst", &ImpactEffects::splashBurst);
    t.field("dustBurst", &ImpactEffects::dustBurst);
    t.field("maxMarks", &ImpactEffects::maxMarks);
    t.field("markSize", &ImpactEffects::markSize);
    t.field("markColor", &ImpactEffects::markColor);
    t.field("tracerPoolSize", &ImpactEffects::tracerPoolSize);
}

namespace {

// The rotation that turns +Z onto `direction` (unit length or not; zero keeps +Z).
glm::quat rotationFromForward(glm::vec3 direction) {
    const float length = glm::length(direction);
    if (length < 1e-6f) return glm::quat(1.f, 0.f, 0.f, 0.f);
    const glm::vec3 to = direction / length;
    const glm::vec3 from(0.f, 0.f, 1.f);
    const float cosine = glm::dot(from, to);
    if (cosine < -0.9999f) return glm::angleAxis(glm::pi<float>(), glm::vec3(0.f, 1.f, 0.f));
    const glm::vec3 axis = glm::cross(from, to);
    const float axisLength = glm::length(axis);
    if (axisLength < 1e-6f) return glm::quat(1.f, 0.f, 0.f, 0.f);
    return glm::angleAxis(std::atan2(axisLength, cosine), axis / axisLength);
}

}  // namespace

ImpactEffects::Surface ImpactEffects::surfaceOf(const sl::GameObject& object) {
    if (object.compareTag("Flesh") || object.compareTag("Head")) return Surface::Flesh;
    if (object.compareTag("Water")) return Surface::Water;
    return Surface::Solid;
}

void ImpactEffects::onCreated() {
    // The document may style the emitters; the ones it leaves out get these looks.
    makeEmitter("Blood", {0.55f, 0.02f, 0.02f, 1.f}, 1.6f, 0.6f, 0.05f);
    makeEmitter("Splash", {0.75f, 0.85f, 0.95f, 0.8f}, 3.0f, 1.0f, 0.07f);
    makeEmitter("Dust", {0.55f, 0.5f, 0.42f, 0.9f}, 1.2f, 0.3f, 0.06f);
    // What shots leave is made now, at the level's load, not shot by shot.
    const size_t stock = static_cast<size_t>(std::max(0, maxMarks));
    marks_.reserve(stock);
    markStock_.reserve(stock);
    for (size_t i = 0; i < stock; ++i) {
        sl::GameObject& mark = makeMark();
        mark.setActive(false);
        markStock_.emplace_back(&mark);
    }
    makeTracers();
}

sl::GameObject& ImpactEffects::makeMark() {
    sl::GameObject& mark = world().createObject("BulletMark", &gameObject());
    auto* renderer = mark.addComponent<sl::MeshRenderer>();
    renderer->primitive = sl::PrimitiveKind::Quad;
    renderer->lit = false;
    return mark;
}

// The tracers' pool, with its original: an inactive streak of two points below this object.
void ImpactEffects::makeTracers() {
    sl::GameObject& original = world().createObject("Tracer", &gameObject());
    original.setActive(false);
    auto* line = original.addComponent<sl::LineRenderer>();
    line->setPositionCount(2);
    original.addComponent<BulletTracer>();
    sl::GameObject& holder = world().createObject("Tracers", &gameObject());
    auto* pool = holder.addComponent<ObjectPool>();
    pool->fill(original, std::max(1, tracerPoolSize));
    tracers_ = pool;
}

sl::ParticleSystem* ImpactEffects::makeEmitter(const char* name, glm::vec4 color, float speed, float gravity,
                                               float size) {
    if (sl::Transform* existing = transform().find(name))
        if (auto* given = existing->gameObject().getComponent<sl::ParticleSystem>()) {
            given->reserveParticles();
            return given;
        }
    sl::GameObject& holder = world().createObject(name, &gameObject());
    auto* particles = holder.addComponent<sl::ParticleSystem>();
    particles->playOnAwake = false;
    particles->looping = false;
    particles->emissionRate = 0.f;
    particles->maxParticles = 200;
    particles->startLifetime = 0.6f;
    particles->startSpeed = speed;
    particles->startSize = size;
    particles->endSizeScale = 0.4f;
    particles->startColor = color;
    particles->gravityModifier = gravity;
    particles->spreadAngle = 35.f;
    particles->Stop();
    particles->reserveParticles();
    return particles;
}

sl::ParticleSystem* ImpactEffects::emitter(Surface surface) {
    const char* name = surface == Surface::Flesh ? "Blood" : surface == Surface::Water ? "Splash" : "Dust";
    sl::Transform* child = transform().find(name);
    return child ? child->gameObject().getComponent<sl::ParticleSystem>() : nullptr;
}

void ImpactEffects::ShowImpact(sl::Collider* hitCollider, glm::vec3 hitPoint, bool /*NpcAttack*/,
                               bool /*meleeAttack*/, glm::vec3 rayNormal) {
    if (!hitCollider) return;
    const Surface surface = surfaceOf(hitCollider->gameObject());
    int burst = dustBurst;
    switch (surface) {
        case Surface::Flesh: burst = bloodBurst; ++bloodShown; break;
        case Surface::Water: burst = splashBurst; ++splashesShown; break;
        case Surface::Solid: ++dustShown; break;
    }
    sl::ParticleSystem* particles = emitter(surface);
    if (!particles || burst <= 0) return;
    sl::Transform& at = particles->transform();
    at.setPosition(hitPoint);
    at.setRotation(rotationFromForward(rayNormal));
    particles->Emit(burst);
}

void ImpactEffects::BulletMarks(const sl::RaycastHit& hit, bool meleeAttack) {
    sl::Collider* collider = hit.collider.get();
    if (meleeAttack || !collider || maxMarks <= 0) return;
    if (surfaceOf(collider->gameObject()) != Surface::Solid) return;

    // Reuse the oldest mark once the pool is full; a mark whose object was destroyed is remade.
    sl::GameObject* mark = nullptr;
    if (static_cast<int>(marks_.size()) < maxMarks) {
        marks_.emplace_back();
        nextMark_ = marks_.size() - 1;
    } else {
        nextMark_ = (nextMark_ + 1) % marks_.size();
    }
    mark = marks_[nextMark_].get();
    if (!mark) {
        // One made ahead, else (a mark destroyed by someone, or more marks allowed since) a new one.
        while (!markStock_.empty() && !mark) {
            mark = markStock_.back().get();
            markStock_.pop_back();
        }
        if (!mark) mark = &makeMark();
        mark->setActive(true);
        marks_[nextMark_] = mark;
    }
    if (auto* renderer = mark->getComponent<sl::MeshRenderer>()) renderer->color = markColor;
    const glm::vec3 normal = glm::length(hit.normal) > 1e-6f ? glm::normalize(hit.normal) : glm::vec3(0.f, 0.f, -1.f);
    // The quad faces -Z: turn its +Z into the surface so its face looks out along the normal, and lift it
    // a hair off the surface so it does not flicker against it.
    mark->transform().setPosition(hit.point + normal * 0.004f);
    mark->transform().setRotation(rotationFromForward(-normal));
    const glm::vec3 parentScale = transform().lossyScale();
    const float s = markSize / std::max(1e-3f, std::max(parentScale.x, std::max(parentScale.y, parentScale.z)));
    mark->transform().setLocalScale(glm::vec3(s, s, s));
    ++marksPlaced;
}

void ImpactEffects::BulletTracers(glm::vec3 direction, glm::vec3 position, float tracerDist, float tracerDistSwim,
                                  bool isPlayer) {
    (void)tracerDistSwim;
    const float length = glm::length(direction);
    if (length < 1e-6f) return;
    ObjectPool* pool = tracers_.get();
    if (!pool) return;
    // The streak lives in world space; where its object stands does not matter.
    sl::GameObject* o = pool->take(position, glm::quat(1.f, 0.f, 0.f, 0.f), 0.0);
    if (!o) return;
    auto* line = o->getComponent<sl::LineRenderer>();
    auto* tracer = o->getComponent<BulletTracer>();
    if (!line || !tracer) return;
    line->setWidth(tracerWidth, tracerWidth * 0.5f);
    glm::vec4 color = tracerColor;
    if (!isPlayer) color.a *= 0.7f;
    line->setColors(glm::vec4(glm::vec3(color), 0.f), color);  // fades in from its tail
    tracer->direction = direction / length;
    tracer->head = position + tracer->direction * tracerDist;
    tracer->age = 0.f;
    // Nothing to see until its first update places it (its last life's streak must not show).
    line->setPosition(0, tracer->head);
    line->setPosition(1, tracer->head);
    ++tracersShown;
}
