#include "app/runner/quarry_points.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"

namespace sl::app {

QuarryPoints::Entry& QuarryPoints::entryFor(World& world, GameObject& object) {
    if (structure_ != world.structureVersion()) {
        structure_ = world.structureVersion();
        entries_.clear();
    }
    const ObjectRef ref(&object);
    for (Entry& e : entries_)
        if (e.object == ref) return e;
    Entry& e = entries_.emplace_back();
    e.object = ref;
    e.name = object.name();
    // Every object, active or not: which of them find skips is decided at each ask.
    std::vector<const GameObject*> stack(world.roots().begin(), world.roots().end());
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        if (o->name() == e.name) ++e.sameNamed;
        for (const Transform* child : o->transform().children()) stack.push_back(&child->gameObject());
    }
    std::vector<Collider*> colliders;
    object.getComponentsInChildren<Collider>(colliders, true);
    e.colliders.reserve(colliders.size());
    for (Collider* c : colliders) e.colliders.emplace_back(Ref<Collider>(c), ObjectRef(&c->gameObject()));
    return e;
}

Collider* QuarryPoints::firstCollider(const Entry& entry, const GameObject& object, const char* tag) const {
    // The walk of the active subtree skips inactive objects with all below them: below an active root, an
    // object is skipped exactly when it is not active in the hierarchy. A destroyed component is skipped too.
    if (!object.activeInHierarchy()) return nullptr;
    for (const auto& [collider, owner] : entry.colliders) {
        Collider* c = collider.get();
        const GameObject* o = owner.get();
        if (!c || !o || !o->activeInHierarchy()) continue;
        if (!tag || o->compareTag(tag)) return c;
    }
    return nullptr;
}

QuarryPoints::Point QuarryPoints::of(World& world, GameObject& object, const std::string& part) {
    const Entry& e = entryFor(world, object);
    Point p;
    // The only object of its name is what find gives whenever it is in play (not destroyed, active).
    p.named = e.sameNamed == 1 && object.name() == e.name
                  ? !object.isDestroyed() && object.activeInHierarchy()
                  : world.find(object.name()) == &object;
    if (p.named) {
        // As aimPointOn: the head's collider for the head, else the flesh's, else any.
        Collider* c = part == "Head" ? firstCollider(e, object, "Head") : nullptr;
        if (!c) c = firstCollider(e, object, "Flesh");
        if (!c) c = firstCollider(e, object, nullptr);
        p.point = c ? c->bounds().center : object.transform().position();
    } else {
        Collider* c = firstCollider(e, object, nullptr);
        p.point = c ? c->bounds().center : object.transform().position();
    }
    return p;
}

}  // namespace sl::app
