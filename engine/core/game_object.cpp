/*
 * Implements the object's activation, component lookup and message calls. Changes of active state
 * or hierarchy are handed to the World, while lookups and messages walk the component list front
 * to back and pass over destroyed entries.
 */
#include "engine/core/game_object.h"

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace sl {

SlotId slotOf(const GameObject* object) { return object->slot(); }

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::isPersistent() const {
    // Only the root's flag counts, so a child answers for its whole tree.
    return const_cast<Transform&>(transform_).root().gameObject().persistent_;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    // Stored before the World is told, so the refresh sees the new state.
    activeSelf_ = active;
    world_->refreshActivation(*this);
}

void GameObject::hierarchyActivationChanged(bool /*wasActiveInHierarchy*/) {
    world_->rootsChanged(*this);
    world_->refreshActivation(*this);
}

Component* GameObject::addComponent(const ComponentType& type) {
    std::unique_ptr<Component> c = type.create();
    // A type whose create() yields nothing gives null and leaves the object unchanged.
    return c ? addComponent(std::move(c)) : nullptr;
}

Component* GameObject::addComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // In the list before registration, so hooks run by registering can already find it.
    components_.push_back(std::move(component));
    world_->registerComponent(*this, *c);
    return c;
}

Component* GameObject::getComponent(const ComponentType& type) const {
    // A component of a derived type also matches; the first match wins.
    for (const auto& c : components_)
        if (!c->destroyed_ && c->componentType().isA(type)) return c.get();
    return nullptr;
}

int GameObject::sendMessage(std::string_view method, const MethodArg& arg) {
    int called = 0;
    // Index loop: a receiver may add components.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        if (c->callMethod(method, arg)) ++called;
    }
    return called;
}

int GameObject::broadcastMessage(std::string_view method, const MethodArg& arg) {
    int called = sendMessage(method, arg);
    // Iterates over a copy, because a receiver may change the child list during the calls.
    std::vector<Transform*> children = transform_.children();
    for (Transform* child : children) called += child->gameObject().broadcastMessage(method, arg);
    return called;
}

std::string GameObject::path() const {
    // Built from the leaf upwards: "C", then "B/C", then "A/B/C".
    std::string p = name_;
    for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->gameObject().name() + "/" + p;
    return p;
}

}  // namespace sl
