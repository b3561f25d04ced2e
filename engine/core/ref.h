// Handles to objects and components. A handle reads as empty once its target is destroyed (or marked for
// destroy), so "a destroyed instance counts as none" holds by construction. Use these for every reference
// that lives longer than a call: fields, singletons, event subscribers.
// Depends on: slot_table.h.
#pragma once

#include <type_traits>

#include "engine/core/slot_table.h"

namespace sl {

class GameObject;
class Component;

// Implemented in game_object.cpp / component.cpp (they know the slot each lives in).
SlotId slotOf(const GameObject* object);
SlotId slotOf(const Component* component);

class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}
    ObjectRef(const GameObject* object) : id_(object ? slotOf(object) : SlotId{}) {}
    static ObjectRef fromSlot(SlotId id) { ObjectRef r; r.id_ = id; return r; }

    GameObject* get() const { return objectSlots().get(id_); }
    GameObject* operator->() const { return get(); }
    GameObject& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    SlotId slot() const { return id_; }
    friend bool operator==(const ObjectRef& a, const ObjectRef& b) { return a.id_ == b.id_; }

private:
    SlotId id_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* component) : id_(component ? slotOf(static_cast<const Component*>(component)) : SlotId{}) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}
    static Ref fromSlot(SlotId id) { Ref r; r.id_ = id; return r; }

    T* get() const { return static_cast<T*>(componentSlots().get(id_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    SlotId slot() const { return id_; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }

private:
    SlotId id_;
};

}  // namespace sl
