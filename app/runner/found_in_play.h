// The components and objects the built-in player looks up every frame (the look, the zoom slider, the
// weapon list, the fire button): the one found last time while it is still in play, otherwise a fresh
// search. A search walks every object of the world, and the gameplay scene holds every level's objects;
// a level has one of each, so the one kept is the one a search would find.
// Depends on: engine/core/world.h.
#pragma once

#include <string_view>

#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace sl::app {

template <class T>
T* foundInPlay(World& world, Ref<T>& last) {
    T* c = last.get();
    if (c && c->gameObject().activeInHierarchy() && c->enabled()) return c;
    c = world.findObjectOfType<T>();
    last = c;
    return c;
}

inline GameObject* foundWithTag(World& world, std::string_view tag, ObjectRef& last) {
    GameObject* o = last.get();
    if (o && o->activeInHierarchy() && o->tag() == tag) return o;
    o = world.findWithTag(tag);
    last = o;
    return o;
}

}  // namespace sl::app
