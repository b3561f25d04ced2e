// Shared fixtures for the motion tests: a component that logs the methods called on it by name
// (keyframe events, waypoint events), and frame stepping on the virtual clock.
#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace sl::test {

// Logs "method" or "method:arg" for each call it receives.
class CallLog : public Component {
    SL_COMPONENT(CallLog, Component)
public:
    std::vector<std::string> calls;
    int ticks = 0;

    void tick() { ++ticks; }  // logs nothing: for frames that must not allocate
    void hit() { calls.push_back("hit"); }
    void hitInt(int v) { calls.push_back("hitInt:" + std::to_string(v)); }
    void hitFloat(float v) { calls.push_back("hitFloat:" + std::to_string(v)); }
    void hitString(std::string v) { calls.push_back("hitString:" + v); }
    void reached(int waypoint) { calls.push_back("reached:" + std::to_string(waypoint)); }
    void ended() { calls.push_back("end"); }
    void stopAnimation();  // stops the Animation of this object
    int count(const std::string& call) const;
};

inline constexpr double kFrame = 1.0 / 60.0;

inline void frames(World& w, int n, double seconds = kFrame) {
    for (int i = 0; i < n; ++i) w.step(seconds);
}

// Steps 1/60 s frames until `seconds` of real time have passed.
inline void runFor(World& w, double seconds) { w.run(seconds, kFrame); }

}  // namespace sl::test
