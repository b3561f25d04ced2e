/*
 * Builds tween records and hands them to the world's TweenSystem, which owns and steps them.
 * Callers get a handle holding only the object and an id, and each call on it looks the record up
 * afresh. Once the object or the record is gone, those calls quietly do nothing, so chained
 * settings need no checks.
 */
#include "engine/motion/tween.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/motion/tween_system.h"

namespace sl {

// Common end of the factory calls. A negative duration becomes 0, which makes the tween land on
// its target in the frame it begins.
TweenHandle Tween::start(GameObject& object, TweenRecord&& record) {
    record.object = ObjectRef(&object);
    record.duration = std::max(0.f, record.duration);
    return TweenHandle(ObjectRef(&object), object.world().system<TweenSystem>().add(std::move(record)));
}

// The pointer is for immediate use only: records live in vectors that grow and are compacted, so
// it must not be kept across calls.
TweenRecord* TweenHandle::record() const {
    GameObject* object = object_.get();
    if (!object || id_ == 0) return nullptr;
    TweenSystem* system = object->world().findSystem<TweenSystem>();
    return system ? system->find(id_) : nullptr;
}

TweenHandle& TweenHandle::delay(float seconds) {
    // Progress is measured from elapsed minus delay, so changing this on a running tween shifts
    // it: at 1 s of a 2 s tween, a new delay of 1 takes it from 0.5 back to 0.
    if (TweenRecord* r = record()) r->delay = std::max(0.f, seconds);
    return *this;
}

TweenHandle& TweenHandle::ease(Ease curve) {
    if (TweenRecord* r = record()) r->ease = curve;
    return *this;
}

TweenHandle& TweenHandle::onComplete(std::function<void()> fn) {
    if (TweenRecord* r = record()) {
        r->onComplete = std::move(fn);
        // Drops the condition left by an earlier guarded callback.
        r->guarded = false;
    }
    return *this;
}

TweenHandle& TweenHandle::onComplete(const Component& guard, std::function<void()> fn) {
    if (TweenRecord* r = record()) {
        r->onComplete = std::move(fn);
        r->guard = Ref<Component>(&guard);
        // Needed beside the Ref, because an empty Ref alone could not tell a guard that has died
        // from none having been asked for.
        r->guarded = true;
    }
    return *this;
}

TweenHandle& TweenHandle::ignoreTimeScale(bool ignore) {
    if (TweenRecord* r = record()) {
        r->ownTimeScale = ignore;
        // Resets the scale for either argument, so calling this after timeScale() discards that
        // value.
        r->timeScale = 1.f;
    }
    return *this;
}

TweenHandle& TweenHandle::timeScale(float scale) {
    if (TweenRecord* r = record()) {
        r->ownTimeScale = true;
        r->timeScale = std::max(0.f, scale);
    }
    return *this;
}

void TweenHandle::cancel() {
    // Only marks the record, since a setter may call this while the system is walking its list.
    // Lookups skip marked records, so isRunning() is false at once.
    if (TweenRecord* r = record()) r->cancelled = true;
}

bool TweenHandle::isRunning() const { return record() != nullptr; }

TweenHandle Tween::move(GameObject& object, const glm::vec3& worldTarget, float seconds) {
    TweenRecord r;
    r.property = TweenProperty::Position;
    r.worldSpace = true;
    r.to = worldTarget;
    r.duration = seconds;
    return start(object, std::move(r));
}

TweenHandle Tween::moveLocal(GameObject& object, const glm::vec3& localTarget, float seconds) {
    TweenRecord r;
    r.property = TweenProperty::Position;
    r.to = localTarget;
    r.duration = seconds;
    return start(object, std::move(r));
}

TweenHandle Tween::rotateLocal(GameObject& object, const glm::vec3& localEulerDegrees, float seconds) {
    TweenRecord r;
    r.property = TweenProperty::Rotation;
    // Whole turns are lost in the quaternion: from 0, a target of 270 degrees about one axis turns
    // 90 the other way, and 360 does not turn at all.
    r.toRotation = quatFromEuler(localEulerDegrees);
    r.duration = seconds;
    return start(object, std::move(r));
}

TweenHandle Tween::scale(GameObject& object, const glm::vec3& localScale, float seconds) {
    TweenRecord r;
    r.property = TweenProperty::Scale;
    r.to = localScale;
    r.duration = seconds;
    return start(object, std::move(r));
}

TweenHandle Tween::value(GameObject& owner, float from, float to, float seconds, std::function<void(float)> setter) {
    TweenRecord r;
    r.property = TweenProperty::Value;
    // The start is fixed here, whereas the other kinds read it from the transform when they begin.
    r.fromValue = from;
    r.toValue = to;
    r.setter = std::move(setter);
    r.duration = seconds;
    return start(owner, std::move(r));
}

TweenHandle Tween::move(Transform& t, const glm::vec3& target, float seconds) {
    return move(t.gameObject(), target, seconds);
}
TweenHandle Tween::moveLocal(Transform& t, const glm::vec3& target, float seconds) {
    return moveLocal(t.gameObject(), target, seconds);
}
TweenHandle Tween::rotateLocal(Transform& t, const glm::vec3& degrees, float seconds) {
    return rotateLocal(t.gameObject(), degrees, seconds);
}
TweenHandle Tween::scale(Transform& t, const glm::vec3& target, float seconds) {
    return scale(t.gameObject(), target, seconds);
}

int Tween::cancel(GameObject& object) {
    TweenSystem* system = object.world().findSystem<TweenSystem>();
    return system ? system->cancelAll(object) : 0;
}

bool Tween::isTweening(const GameObject& object) {
    TweenSystem* system = object.world().findSystem<TweenSystem>();
    return system && system->hasTweens(object);
}

}  // namespace sl
