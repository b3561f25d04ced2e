/*
 * Implements the logging component: each hook appends a line to one shared list, and the enter
 * hooks then run the test's callback.
 */
#include "physics_scene.h"

namespace sl::test {

SL_DEFINE_COMPONENT(ContactLog, Component) {}

std::vector<std::string>& ContactLog::lines() {
    static std::vector<std::string> all;
    return all;
}

void ContactLog::onTriggerEnter(Collider& other) {
    // Both names are read before the callback runs, because a callback may destroy the other
    // object.
    lines().push_back(gameObject().name() + ".triggerEnter:" + other.gameObject().name());
    if (whenTriggered) whenTriggered(other);
}

void ContactLog::onTriggerExit(Collider& other) {
    lines().push_back(gameObject().name() + ".triggerExit:" + other.gameObject().name());
}

void ContactLog::onCollisionEnter(const Collision& collision) {
    GameObject* other = collision.gameObject();
    lines().push_back(gameObject().name() + ".collisionEnter:" + (other ? other->name() : "?"));
    lastCollision = collision;
    if (whenCollided) whenCollided(collision);
}

}  // namespace sl::test
