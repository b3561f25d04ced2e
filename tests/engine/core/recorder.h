// Shared fixtures for the core tests: a component that records every hook it receives.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace sl::test {

// Every hook of every Recorder, in the order they ran: "name.hook".
std::vector<std::string>& journal();

class Recorder : public Component {
    SL_COMPONENT(Recorder, Component)
public:
    std::string label = "r";
    int value = 0;
    ObjectRef other;
    Ref<Recorder> peer;
    int writeOnCreate = 0;      // when set, the created hook writes it into `other`'s Recorder
    int peerValueAtCreate = -1;  // `peer`'s value as the created hook saw it
    int updates = 0, fixedUpdates = 0, lateUpdates = 0;
    std::function<void(Recorder&)> whenCreated, whenEnabled, whenStarted, whenUpdated, whenDisabled;
    std::function<void(Recorder&)> whenPinged;  // after a ping is journalled

    void ping() {
        journal().push_back(label + ".ping");
        if (whenPinged) whenPinged(*this);
    }
    void setValue(int v) { value = v; }
    void setOther(GameObject* o) { other = o; }

protected:
    void onCreated() override;
    void onEnabled() override;
    void onStarted() override;
    void onUpdate() override;
    void onFixedUpdate() override { ++fixedUpdates; }
    void onLateUpdate() override { ++lateUpdates; }
    void onDisabled() override;
    void onDestroyed() override;
};

// Steps the world n frames of 1/60 s.
inline void frames(World& w, int n) {
    for (int i = 0; i < n; ++i) w.step(1.0 / 60.0);
}

}  // namespace sl::test
