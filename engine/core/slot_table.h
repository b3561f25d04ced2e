// Generation-counted slots: the identity behind every handle in the engine. A handle is a slot index plus
// the generation the slot had when the handle was made; once the thing in the slot dies the generation
// moves on, so an old handle reads as empty instead of dangling.
// One table per kind (objects, components), process-wide, so that a handle kept in a static event or a
// static singleton field stays safe even after the world that made it is gone. Main thread only.
// Depends on: the standard library only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sl {

struct SlotId {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
    bool valid() const { return index != UINT32_MAX; }
    friend bool operator==(SlotId a, SlotId b) { return a.index == b.index && a.generation == b.generation; }
};

template <class T>
class SlotTable {
public:
    SlotId add(T* item) {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<uint32_t>(slots_.size());
            slots_.push_back({});
        }
        slots_[index].item = item;
        slots_[index].live = true;
        return {index, slots_[index].generation};
    }

    // The item while its handle is current and it has not been marked dead.
    T* get(SlotId id) const {
        if (id.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[id.index];
        return (s.generation == id.generation && s.live) ? s.item : nullptr;
    }

    // The item even after markDead, until release: for the owner's own bookkeeping only.
    T* getEvenIfDead(SlotId id) const {
        if (id.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[id.index];
        return s.generation == id.generation ? s.item : nullptr;
    }

    // Handles read as empty from now on, but the slot is kept until release (the owner still needs it).
    void markDead(SlotId id) {
        if (id.index < slots_.size() && slots_[id.index].generation == id.generation) slots_[id.index].live = false;
    }

    void release(SlotId id) {
        if (id.index >= slots_.size() || slots_[id.index].generation != id.generation) return;
        Slot& s = slots_[id.index];
        s.item = nullptr;
        s.live = false;
        ++s.generation;
        free_.push_back(id.index);
    }

    size_t liveCount() const { return slots_.size() - free_.size(); }

private:
    struct Slot {
        T* item = nullptr;
        uint32_t generation = 1;
        bool live = false;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

class GameObject;
class Component;

#if defined(__EMSCRIPTEN__) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
// The browser build's libc++ has no constexpr std::vector, so no constant initialisation: the tables are
// made on first use instead (before any handle can read them). The page never exits, so none outlives them.
inline SlotTable<GameObject>& objectSlots() {
    static SlotTable<GameObject> table;
    return table;
}
inline SlotTable<Component>& componentSlots() {
    static SlotTable<Component> table;
    return table;
}
#else
namespace detail {
// Constant-initialised, so they exist before any static handle and outlive every one of them.
inline constinit SlotTable<GameObject> objectSlotTable;
inline constinit SlotTable<Component> componentSlotTable;
}  // namespace detail

// The process-wide tables; inline, since every handle read goes through them.
inline SlotTable<GameObject>& objectSlots() { return detail::objectSlotTable; }
inline SlotTable<Component>& componentSlots() { return detail::componentSlotTable; }
#endif

}  // namespace sl
