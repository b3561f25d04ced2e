// Tweens: move, rotate or scale an object, or drive a float through a setter, over a time.
//
//   Tween::move(object, target, 1.5f).delay(0.5f).ease(Ease::OutQuad).onComplete([] { ... });
//   Tween::rotateLocal(pivot, {0, y + 75, 0}, 4.f).ignoreTimeScale();   // real time, even when paused
//
// Rules:
//   - A tween counts scaled time (frozen at time scale 0); with its own time scale it counts real time
//     times that scale instead and ignores the global one (ignoreTimeScale() is an own scale of 1).
//   - It starts counting with the first frame that begins after it was made (one made during a frame
//     waits for the next); its delay counts the same time, and the start value is taken when the delay
//     ends, so it goes from wherever the object is then.
//   - It lands exactly on its target in the frame its time runs out, never past it.
//   - The last tween started on the same value of the same object (position, rotation or scale; world and
//     local moves share the position) wins: when it begins (its delay over) every earlier one on that
//     value is cancelled, and until then the earlier one carries on (also in the frame of the takeover,
//     so no motion is lost). Value tweens never cancel others.
//   - Rotations go the shorter way to the target Euler angles.
//   - A tween is cancelled, with no completion call, when its object is destroyed; it runs on while the
//     object is inactive. Completion calls run at the end of the tween step, after the value is set.
//   - Set delay, ease, time scale and completion right after starting; a handle to a finished or
//     cancelled tween does nothing.
// Tweens run in the world's late phase (after every late update), through TweenSystem.
// Depends on: easing.h, engine/core (GameObject, Ref).
#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>

#include "engine/core/ref.h"
#include "engine/motion/easing.h"

namespace sl {

class Component;
class GameObject;
class Transform;
struct TweenRecord;

class TweenHandle {
public:
    TweenHandle() = default;

    TweenHandle& delay(float seconds);
    TweenHandle& ease(Ease curve);
    TweenHandle& onComplete(std::function<void()> fn);
    // Called only while `guard` is still alive: for a callback that uses its component.
    TweenHandle& onComplete(const Component& guard, std::function<void()> fn);
    TweenHandle& ignoreTimeScale(bool ignore = true);
    // Real time times `scale` (0 or more), whatever the global time scale.
    TweenHandle& timeScale(float scale);

    void cancel();
    bool isRunning() const;
    uint64_t id() const { return id_; }

private:
    friend class Tween;
    TweenHandle(ObjectRef object, uint64_t id) : object_(object), id_(id) {}
    TweenRecord* record() const;

    ObjectRef object_;
    uint64_t id_ = 0;
};

class Tween {
public:
    static TweenHandle move(GameObject& object, const glm::vec3& worldTarget, float seconds);
    static TweenHandle moveLocal(GameObject& object, const glm::vec3& localTarget, float seconds);
    static TweenHandle rotateLocal(GameObject& object, const glm::vec3& localEulerDegrees, float seconds);
    static TweenHandle scale(GameObject& object, const glm::vec3& localScale, float seconds);
    // Drives `setter` from `from` to `to`; `owner` bounds its life (destroying it cancels the tween).
    static TweenHandle value(GameObject& owner, float from, float to, float seconds, std::function<void(float)> setter);

    static TweenHandle move(Transform& t, const glm::vec3& worldTarget, float seconds);
    static TweenHandle moveLocal(Transform& t, const glm::vec3& localTarget, float seconds);
    static TweenHandle rotateLocal(Transform& t, const glm::vec3& localEulerDegrees, float seconds);
    static TweenHandle scale(Transform& t, const glm::vec3& localScale, float seconds);

    // Cancels every tween on the object (no completion calls); returns how many.
    static int cancel(GameObject& object);
    static bool isTweening(const GameObject& object);

private:
    static TweenHandle start(GameObject& object, TweenRecord&& record);
};

}  // namespace sl
