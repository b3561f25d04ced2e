/*
 * Hooks from created to destroyed add a line to one process-wide journal before any callback runs,
 * so a callback finds its own hook already recorded; an update is counted instead.
 */
#include "recorder.h"

namespace sl::test {

// Nothing here empties the list, so a test that counts lines clears it first.
std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

SL_DEFINE_COMPONENT(Recorder, Component) {
    t.field("label", &Recorder::label);
    t.field("value", &Recorder::value);
    t.field("other", &Recorder::other);
    t.field("peer", &Recorder::peer);
    t.field("writeOnCreate", &Recorder::writeOnCreate);
    t.method("ping", &Recorder::ping);
    t.method("setValue", &Recorder::setValue);
    t.method("setOther", &Recorder::setOther);
}

void Recorder::onCreated() {
    journal().push_back(label + ".created");
    // Without a peer the field stays at -1, which cannot be confused with a peer's default 0.
    if (peer) peerValueAtCreate = peer->value;
    // Zero means no write, so this cannot store a 0.
    if (writeOnCreate && other)
        if (auto* r = other->getComponent<Recorder>()) r->value = writeOnCreate;
    if (whenCreated) whenCreated(*this);
}
void Recorder::onEnabled() {
    journal().push_back(label + ".enabled");
    if (whenEnabled) whenEnabled(*this);
}
void Recorder::onStarted() {
    journal().push_back(label + ".started");
    if (whenStarted) whenStarted(*this);
}
void Recorder::onUpdate() {
    ++updates;
    if (whenUpdated) whenUpdated(*this);
}
void Recorder::onDisabled() {
    journal().push_back(label + ".disabled");
    if (whenDisabled) whenDisabled(*this);
}
void Recorder::onDestroyed() { journal().push_back(label + ".destroyed"); }

}  // namespace sl::test
