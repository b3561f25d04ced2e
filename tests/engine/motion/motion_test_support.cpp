/*
 * Makes the logging component's methods callable by name, so that events, bindings and messages
 * that hold only a text name can reach them, and counts what was logged.
 */
#include "motion_test_support.h"

#include <algorithm>

#include "engine/motion/animation.h"

namespace sl::test {

SL_DEFINE_COMPONENT(CallLog, Component) {
    t.method("tick", &CallLog::tick);
    t.method("hit", &CallLog::hit);
    t.method("hitInt", &CallLog::hitInt);
    t.method("hitFloat", &CallLog::hitFloat);
    t.method("hitString", &CallLog::hitString);
    t.method("reached", &CallLog::reached);
    t.method("ended", &CallLog::ended);
    t.method("stopAnimation", &CallLog::stopAnimation);
}

void CallLog::stopAnimation() {
    calls.push_back("stopAnimation");
    // On an object without an Animation the call is still logged and nothing is stopped.
    if (auto* a = getComponent<Animation>()) a->stop();
}

int CallLog::count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

}  // namespace sl::test
