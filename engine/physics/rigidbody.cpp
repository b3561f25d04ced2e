/*
 * Passes a component's physics calls on to its body in the physics world, found by id_ through
 * system_. Enabling registers the component with PhysicsSystem and disabling withdraws it. In
 * between, velocity, force and sleep calls go through sync(), which hands over the public fields
 * first and reports whether there is a body to act on. Pose reads skip that step and fall back to
 * the object's transform.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/world.h"
#include "engine/physics/physics_system.h"

namespace sl {

SL_DEFINE_COMPONENT(Rigidbody, Component) {
    // These strings are the document's field names, so renaming a member must leave them
    // unchanged.
    t.field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("freezeRotation", &Rigidbody::freezeRotation)
        .field("maxAngularVelocity", &Rigidbody::maxAngularVelocity);
    t.method("WakeUp", &Rigidbody::wakeUp);
}

// The body ids, system_ and pushed_ keep their defaults, so two components never share a body. A
// new field must be added here too, or copies get its default.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass(other.mass),
      drag(other.drag),
      angularDrag(other.angularDrag),
      useGravity(other.useGravity),
      isKinematic(other.isKinematic),
      freezeRotation(other.freezeRotation),
      maxAngularVelocity(other.maxAngularVelocity) {}

Rigidbody::~Rigidbody() {
    keepBodyWhileDisabled_ = false;  // going for good: no body is kept
    if (system_ && isInWorld()) system_->removeRigidbody(*this);
    // A parked body is held by parkedId_ while id_ is none, so the removal above passes it over.
    if (system_) system_->dropParkedBody(*this);
}

void Rigidbody::keepBodyWhileDisabled(bool keep) {
    keepBodyWhileDisabled_ = keep;
    if (!keep && system_) system_->dropParkedBody(*this);
}

void Rigidbody::onEnabled() { world().system<PhysicsSystem>().addRigidbody(*this); }

void Rigidbody::onDisabled() {
    if (system_) system_->removeRigidbody(*this);
}

// Const so that getters can call it, which is why pushed_ is mutable. After mass = 5, an addForce
// call sends the 5 before the force.
bool Rigidbody::sync() const {
    if (!system_ || !isInWorld()) return false;
    system_->syncFields(*this);
    return true;
}

glm::vec3 Rigidbody::velocity() const { return sync() ? system_->physics().velocity(id_) : glm::vec3(0.0f); }

void Rigidbody::setVelocity(glm::vec3 v) {
    if (sync()) system_->physics().setVelocity(id_, v);
}

glm::vec3 Rigidbody::angularVelocity() const {
    return sync() ? system_->physics().angularVelocity(id_) : glm::vec3(0.0f);
}

void Rigidbody::setAngularVelocity(glm::vec3 v) {
    if (sync()) system_->physics().setAngularVelocity(id_, v);
}

glm::vec3 Rigidbody::position() const {
    return isInWorld() && system_ ? system_->physics().bodyPose(id_).position : transform().position();
}

glm::quat Rigidbody::rotation() const {
    return isInWorld() && system_ ? system_->physics().bodyPose(id_).rotation : transform().rotation();
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
    // Without a body this is the object's origin, with no centre of mass offset.
    return isInWorld() && system_ ? system_->physics().bodyCentreOfMass(id_) : transform().position();
}

void Rigidbody::addForce(glm::vec3 force, ForceMode mode) {
    if (sync()) system_->physics().addForce(id_, force, mode);
}

void Rigidbody::addForceAtPosition(glm::vec3 force, glm::vec3 at, ForceMode mode) {
    if (sync()) system_->physics().addForceAtPosition(id_, force, at, mode);
}

void Rigidbody::addTorque(glm::vec3 torque, ForceMode mode) {
    if (sync()) system_->physics().addTorque(id_, torque, mode);
}

void Rigidbody::addRelativeTorque(glm::vec3 torque, ForceMode mode) {
    if (sync()) system_->physics().addRelativeTorque(id_, torque, mode);
}

void Rigidbody::addExplosionForce(float force, glm::vec3 at, float radius, float upwardsModifier, ForceMode mode) {
    if (sync()) system_->physics().addExplosionForce(id_, force, at, radius, upwardsModifier, mode);
}

// Without a body this is false, so a disabled one reads as awake.
bool Rigidbody::isSleeping() const { return sync() && system_->physics().isSleeping(id_); }

void Rigidbody::wakeUp() {
    if (sync()) system_->physics().wakeUp(id_);
}

}  // namespace sl
