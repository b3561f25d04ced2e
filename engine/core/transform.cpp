#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/game_object.h"

namespace sl {

float wrapDegrees(float d) {
    float r = std::fmod(d, 360.f);
    if (r < 0) r += 360.f;
    if (r >= 360.f) r -= 360.f;
    return r;
}

glm::quat quatFromEuler(const glm::vec3& deg) {
    // glm::angleAxis about each axis, multiplied Y * X * Z; but the sine and cosine of a zero half angle
    // (either sign) are taken as they come out, ±0 and 1 exactly, so a turn about one axis (most keyed
    // sways) costs one sine and cosine instead of three, with the same bits.
    const glm::vec3 half = glm::radians(deg) * 0.5f;
    glm::vec3 s = half, c(1.f);
    if (half.x != 0.f) s.x = std::sin(half.x), c.x = std::cos(half.x);
    if (half.y != 0.f) s.y = std::sin(half.y), c.y = std::cos(half.y);
    if (half.z != 0.f) s.z = std::sin(half.z), c.z = std::cos(half.z);
    const glm::quat qx(c.x, glm::vec3(1, 0, 0) * s.x);
    const glm::quat qy(c.y, glm::vec3(0, 1, 0) * s.y);
    const glm::quat qz(c.z, glm::vec3(0, 0, 1) * s.z);
    return glm::normalize(qy * qx * qz);
}

float rollFromQuat(const glm::quat& q) {
    // eulerFromQuat's z alone, worked out the same way (the same bits) without the other two angles.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float sx = std::clamp(-m[2][1], -1.f, 1.f);
    if (!(std::abs(sx) < 0.99999f)) return wrapDegrees(glm::degrees(0.f));
    return wrapDegrees(glm::degrees(std::atan2(m[0][1], m[1][1])));
}

glm::vec3 eulerFromQuat(const glm::quat& q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));  // m[col][row]
    float sx = std::clamp(-m[2][1], -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

glm::vec3 Transform::localEulerAngles() const { return eulerFromQuat(localRotation()); }
void Transform::setLocalEulerAngles(const glm::vec3& d) { setLocalRotation(quatFromEuler(d)); }

void Transform::updateWorld() const {
    posed();
    // Translation times rotation times scale, written out: the rotation's columns scaled, the position last.
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    const glm::mat4 local(glm::vec4(r[0] * localScale_.x, 0.f), glm::vec4(r[1] * localScale_.y, 0.f),
                          glm::vec4(r[2] * localScale_.z, 0.f), glm::vec4(localPosition_, 1.f));
    if (parent_) {
        if (parent_->worldDirty_) parent_->updateWorld();
        worldMatrix_ = parent_->worldMatrix_ * local;
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        worldMatrix_ = local;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldDirty_ = false;
    inverseStale_ = true;
}

// The cached world pose and its inverse, brought up to date, by reference: the readers in this file use
// them in place instead of copying the matrix out first.
const glm::mat4& Transform::worldMatrixNow() const {
    posed();
    if (worldDirty_) updateWorld();
    return worldMatrix_;
}

const glm::mat4& Transform::inverseWorldNow() const {
    worldMatrixNow();
    if (inverseStale_) {
        inverseWorld_ = glm::inverse(worldMatrix_);
        inverseStale_ = false;
    }
    return inverseWorld_;
}

glm::mat4 Transform::localToWorld() const { return worldMatrixNow(); }

glm::mat4 Transform::worldToLocal() const { return inverseWorldNow(); }

glm::vec3 Transform::position() const {
    posed();
    if (!parent_) return localPosition_;
    if (parent_->worldDirty_) parent_->updateWorld();
    return glm::vec3(parent_->worldMatrix_ * glm::vec4(localPosition_, 1.f));
}

glm::quat Transform::rotation() const {
    posed();
    if (worldDirty_) updateWorld();
    return worldRotation_;
}

glm::quat Transform::rotationWithoutCaching() const {
    posed();
    if (!worldDirty_) return worldRotation_;
    // What updateWorld would store: the parent's world rotation times the local one.
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

glm::vec3 Transform::lossyScale() const {
    posed();
    if (worldDirty_) updateWorld();
    return worldScale_;
}

void Transform::setPosition(const glm::vec3& p) {
    setLocalPosition(parent_ ? glm::vec3(parent_->inverseWorldNow() * glm::vec4(p, 1.f)) : p);
}

void Transform::setRotation(const glm::quat& q) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

glm::vec3 Transform::eulerAngles() const { return eulerFromQuat(rotation()); }
void Transform::setEulerAngles(const glm::vec3& d) { setRotation(quatFromEuler(d)); }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::transformPoint(const glm::vec3& p) const { return glm::vec3(worldMatrixNow() * glm::vec4(p, 1.f)); }
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(inverseWorldNow() * glm::vec4(p, 1.f));
}
glm::vec3 Transform::transformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::inverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }

void Transform::translate(const glm::vec3& delta, bool world) {
    if (world) setPosition(position() + delta);
    else setPosition(position() + rotation() * delta);
}

void Transform::rotate(const glm::vec3& euler, bool world) {
    glm::quat r = quatFromEuler(euler);
    // The world rotation without rebuilding the world matrix the write makes stale at once: a rotor turned
    // every frame below a moving vehicle pays for its parent's pose only.
    if (world) setRotation(r * rotationWithoutCaching());
    else setLocalRotation(localRotation() * r);
}

bool Transform::lookDirection(const glm::vec3& from, const glm::vec3& target, const glm::vec3& worldUp, glm::vec3& dir,
                              glm::vec3& up) {
    dir = target - from;
    const float len = glm::length(dir);
    if (len < 1e-6f) return false;
    dir /= len;
    up = worldUp;
    // An up of length 1 exactly (the usual (0, 1, 0)) normalises to itself: no square root for it.
    const glm::vec3 unitUp = glm::dot(up, up) == 1.f ? up : glm::normalize(up);
    if (std::abs(glm::dot(dir, unitUp)) > 0.9999f) up = glm::vec3(0, 0, 1);
    return true;
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 dir, up;
    if (!lookDirection(position(), target, worldUp, dir, up)) return;
    setRotation(glm::quatLookAtLH(dir, up));
}

void Transform::detachFromParent() {
    if (!parent_) return;
    markWorldDirty();
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::setParent(Transform* newParent, bool keepWorldPose) {
    if (newParent == parent_) return;
    if (newParent && (newParent == this || newParent->isChildOf(*this))) return;  // no cycles
    glm::vec3 p = position();
    glm::quat r = rotation();
    glm::vec3 s = lossyScale();
    bool wasActive = owner_->activeInHierarchy();
    detachFromParent();
    if (newParent) {
        parent_ = newParent;
        newParent->children_.push_back(this);
    }
    if (keepWorldPose) {
        setPosition(p);
        setRotation(r);
        glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.f);
        setLocalScale(glm::vec3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y, ps.z != 0 ? s.z / ps.z : s.z));
    }
    touch();
    owner_->hierarchyActivationChanged(wasActive);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = parent_; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

Transform* Transform::find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty() && t) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->gameObject().name() == name) {
                next = c;
                break;
            }
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

}  // namespace sl
