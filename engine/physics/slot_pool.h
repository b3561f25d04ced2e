// The physics world's own generation-counted storage for colliders and bodies. A slot's generation
// starts at 1 and moves on when its record is destroyed, so an old handle stops matching. Records stay
// at their index while alive (Bullet objects keep that index as their user index).
// Depends on: the standard library only.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace sl {

template <class Record, class Id>
class SlotPool {
public:
    Id add(Record record) {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        Slot& slot = slots_[index];
        slot.record.emplace(std::move(record));
        return Id{index, slot.generation};
    }

    Record* get(Id id) {
        if (id.index >= slots_.size()) return nullptr;
        Slot& slot = slots_[id.index];
        return (slot.generation == id.generation && slot.record) ? &*slot.record : nullptr;
    }
    const Record* get(Id id) const { return const_cast<SlotPool*>(this)->get(id); }

    // By raw index, for lookups coming back from Bullet (which only knows the index).
    Record* at(uint32_t index) { return index < slots_.size() && slots_[index].record ? &*slots_[index].record : nullptr; }
    const Record* at(uint32_t index) const { return const_cast<SlotPool*>(this)->at(index); }
    Id idAt(uint32_t index) const { return Id{index, index < slots_.size() ? slots_[index].generation : 0u}; }

    bool remove(Id id) {
        if (!get(id)) return false;
        Slot& slot = slots_[id.index];
        slot.record.reset();
        if (++slot.generation == 0) slot.generation = 1;  // 0 is the "none" handle
        free_.push_back(id.index);
        return true;
    }

    uint32_t capacity() const { return static_cast<uint32_t>(slots_.size()); }
    size_t size() const { return slots_.size() - free_.size(); }

    template <class Fn>
    void forEach(Fn&& fn) {
        for (uint32_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i].record) fn(Id{i, slots_[i].generation}, *slots_[i].record);
        }
    }

private:
    struct Slot {
        std::optional<Record> record;
        uint32_t generation = 1;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

}  // namespace sl
