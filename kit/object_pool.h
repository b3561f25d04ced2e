// A pool of copies of one object, made ahead and reused, so the objects a shot leaves behind (shells,
// tracers) cost no allocation once the level has loaded.
//
// The pool sits on an object of its own (the holder); fill() makes its copies there, inactive. take()
// hands out a free copy, active, at a pose and for a life in scaled seconds (frozen while the game is
// paused); when the life ends, or on giveBack(), the copy is switched off and goes back below the holder.
// A copy counts as free whenever it is inactive, so an object that switches itself off (a tracer whose
// streak has flown) is back in the pool without telling it.
//
// Every take starts from a fresh state: the copy's own and its children's active flags and its
// components' enabled flags are those of the original, its local scale the original's, and its
// rigidbodies are off while it waits (their physics bodies are parked, not destroyed, see
// Rigidbody::keepBodyWhileDisabled), so no velocity, force or timer carries over. Fields a user changed
// on a copy's components are the user's to set again.
//
// When every copy is in use, take() reuses the one taken longest ago: the oldest shell has fallen out of
// view or lies on the ground by then, and a steady frame never allocates. The first time it happens the
// pool says so in the log, once.
// Depends on: engine/core.
#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

class ObjectPool : public sl::Component {
    SL_COMPONENT(ObjectPool, sl::Component)
public:
    // Makes `count` (at least 1) inactive copies of `original` below this object. Again: starts over.
    void fill(const sl::GameObject& original, int count);

    // A copy, active, at the world pose given and below `parent` (none: the holder), back in the pool
    // after `lifetime` scaled seconds (0 or less: until given back or switched off). nullptr only when
    // the pool was never filled or its original is gone.
    sl::GameObject* take(glm::vec3 position, glm::quat rotation, double lifetime, sl::Transform* parent = nullptr);
    // Switches the copy off and puts it back below the holder; a stranger to the pool is left alone.
    void giveBack(sl::GameObject& object);

    int size() const { return static_cast<int>(entries_.size()); }
    int inUse() const;
    bool owns(const sl::GameObject& object) const;
    // How many takes found every copy in use and reused the oldest.
    int reusedInUse() const { return reusedInUse_; }

protected:
    void onUpdate() override;

private:
    struct Entry {
        sl::ObjectRef object;
        double returnAt = 0.0;  // scaled time; 0: no timed return
        uint64_t takenAt = 0;   // order of takes, to find the oldest
    };
    sl::GameObject* make();
    void resetToOriginal(sl::GameObject& copy, const sl::GameObject& original);
    void putAway(Entry& entry);

    sl::ObjectRef original_;
    std::vector<Entry> entries_;
    uint64_t takes_ = 0;
    int reusedInUse_ = 0;
    bool dryNoted_ = false;
};
