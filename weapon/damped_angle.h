// A critically damped approach of an angle (degrees) to its target along the shorter way round: the
// value eases in over about `smoothTime` seconds, keeping its speed in `velocity` between calls.
// Depends on: the standard library only.
#pragma once

#include <algorithm>
#include <cmath>

inline float deltaAngle(float from, float to) {
    float d = std::fmod(to - from, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d < -180.f) d += 360.f;
    return d;
}

inline float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt) {
    if (dt <= 0.f) return current;
    target = current + deltaAngle(current, target);
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // Never past the target.
    if ((target - current > 0.f) == (result > target)) {
        result = target;
        velocity = dt > 0.f ? (result - target) / dt : 0.f;
    }
    return result;
}
