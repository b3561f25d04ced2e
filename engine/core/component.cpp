/*
 * Passes a component's requests on to its world: routines and delayed calls go to the world's
 * routines under the component's slot, and enable changes are reported to the world. The world is
 * reached through the owning object, so calls that don't check for one need an attached component.
 */
#include "engine/core/component.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace sl {

SlotId slotOf(const Component* component) { return component->slot(); }

namespace detail {
bool ownerIsGone(SlotId owner) { return componentSlots().get(owner) == nullptr; }
}  // namespace detail

const ComponentType& Component::staticType() {
    // Built on first use and never deleted, so the registry's pointer stays valid. The null base
    // ends a walk up the base chain, and the null factory makes create() return null.
    static ComponentType* type = [] {
        auto* t = new ComponentType("Component", nullptr, nullptr);
        ComponentRegistry::add(*t);
        return t;
    }();
    return *type;
}

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Without an object there is no world to tell, so only the flag changes.
    if (object_) object_->world().componentEnabledChanged(*this);
}

RoutineHandle Component::startRoutine(Routine routine) { return startRoutine({}, std::move(routine)); }

RoutineHandle Component::startRoutine(std::string_view name, Routine routine) {
    // Must come first: activeInHierarchy() and world() both go through object_.
    if (!object_ || destroyed_) return {};
    if (!object_->activeInHierarchy()) {
        Log::warning("routine '" + std::string(name) + "' not started: object '" + object_->name() + "' is inactive");
        return {};
    }
    return world().routines().start(*this, name, std::move(routine));
}

void Component::stopRoutine(std::string_view name) { world().routines().stopByName(slot_, name); }
void Component::stopRoutine(RoutineHandle handle) { world().routines().stop(handle); }
void Component::stopAllRoutines() { world().routines().stopAll(slot_); }
bool Component::isRoutineRunning(std::string_view name) const { return world().routines().isRunning(slot_, name); }

void Component::invoke(std::string_view method, double delay, double repeat) {
    if (!object_ || destroyed_ || !object_->activeInHierarchy()) return;
    world().routines().invoke(slot_, method, delay, repeat);
}
void Component::cancelInvoke(std::string_view method) {
    // An empty name is ignored here, because the overload without arguments passes one to cancel
    // without naming a method.
    if (!method.empty()) world().routines().cancelInvoke(slot_, method);
}
void Component::cancelInvoke() { world().routines().cancelInvoke(slot_, {}); }
bool Component::isInvoking(std::string_view method) const { return world().routines().isInvoking(slot_, method); }

bool Component::callMethod(std::string_view name, const MethodArg& arg) {
    // The virtual componentType() starts the search at the derived type, whose methods hide base
    // ones of the same name.
    const MethodInfo* m = componentType().findMethod(name);
    if (!m) return false;
    m->call(*this, arg);
    return true;
}

}  // namespace sl
