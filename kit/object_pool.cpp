/*
 * Lends out copies of one original instead of creating and destroying objects each time. fill
 * builds the copies switched off; take resets, places and switches one on; it comes back through
 * giveBack, or through onUpdate when it was given a lifetime. A copy's own active flag marks it as
 * in use, so switching it off elsewhere frees it as well. take returns null until fill has run.
 */
#include "kit/object_pool.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"

SL_DEFINE_COMPONENT(ObjectPool, sl::Component) {}

sl::GameObject* ObjectPool::make() {
    const sl::GameObject* original = original_.get();
    if (!original) return nullptr;
    sl::GameObject* copy = world().instantiate(*original, &gameObject());
    if (!copy) return nullptr;
    copy->setActive(false);
    // Its bodies wait parked while it is off, so taking it again allocates nothing.
    std::vector<sl::Rigidbody*> bodies;
    copy->getComponentsInChildren<sl::Rigidbody>(bodies, true);
    for (sl::Rigidbody* body : bodies) body->keepBodyWhileDisabled(true);
    // Switched on once now, so its first use finds its hooks run and its bodies made.
    copy->setActive(true);
    copy->setActive(false);
    return copy;
}

// Refilling destroys the earlier copies, including those still lent out, so pointers from take
// must not be kept across it. A count below 1 is raised to 1.
void ObjectPool::fill(const sl::GameObject& original, int count) {
    for (Entry& entry : entries_)
        if (sl::GameObject* old = entry.object.get()) world().destroy(*old);
    entries_.clear();
    original_ = &original;
    count = std::max(1, count);
    entries_.reserve(static_cast<size_t>(count));
    // make may return null; the entry is kept all the same, and take tries to make its copy again.
    for (int i = 0; i < count; ++i) entries_.push_back({make(), 0.0, 0});
    dryNoted_ = false;
}

int ObjectPool::inUse() const {
    int n = 0;
    for (const Entry& entry : entries_)
        if (const sl::GameObject* o = entry.object.get(); o && o->activeSelf()) ++n;
    return n;
}

bool ObjectPool::owns(const sl::GameObject& object) const {
    for (const Entry& entry : entries_)
        if (entry.object.get() == &object) return true;
    return false;
}

// The copy's active flags, enabled flags and local scale as the original has them, walked in step (a
// copy has its original's shape). Parts the copy gained or lost since are left as they are.
void ObjectPool::resetToOriginal(sl::GameObject& copy, const sl::GameObject& original) {
    const auto& from = original.components();
    const auto& to = copy.components();
    for (size_t i = 0; i < from.size() && i < to.size(); ++i)
        if (to[i]->enabled() != from[i]->enabled()) to[i]->setEnabled(from[i]->enabled());
    const sl::Transform& a = original.transform();
    sl::Transform& b = copy.transform();
    for (size_t i = 0; i < a.childCount() && i < b.childCount(); ++i) {
        sl::GameObject& child = b.child(i)->gameObject();
        const sl::GameObject& source = a.child(i)->gameObject();
        // A child's position and rotation go back along with its scale, so parts that moved in use
        // start from the original pose. The root's own placement is left to take.
        child.transform().setLocalPosition(source.transform().localPosition());
        child.transform().setLocalRotation(source.transform().localRotation());
        child.transform().setLocalScale(source.transform().localScale());
        if (child.activeSelf() != source.activeSelf()) child.setActive(source.activeSelf());
        resetToOriginal(child, source);
    }
}

void ObjectPool::putAway(Entry& entry) {
    entry.returnAt = 0.0;
    sl::GameObject* object = entry.object.get();
    if (!object) return;
    if (object->activeSelf()) object->setActive(false);
    if (object->transform().parent() != &transform()) object->transform().setParent(&transform(), false);
}

sl::GameObject* ObjectPool::take(glm::vec3 position, glm::quat rotation, double lifetime, sl::Transform* parent) {
    const sl::GameObject* original = original_.get();
    if (entries_.empty() || !original) return nullptr;
    Entry* chosen = nullptr;
    Entry* oldest = nullptr;
    for (Entry& entry : entries_) {
        sl::GameObject* o = entry.object.get();
        if (!o) {  // destroyed by someone else: made again
            entry.object = make();
            o = entry.object.get();
            if (!o) continue;
        }
        if (!o->activeSelf()) {
            chosen = &entry;
            break;
        }
        // takenAt is a running number, not a time, so two takes in the same frame still have an
        // order. With 4, 2 and 7 in use, the copy numbered 2 is the oldest.
        if (!oldest || entry.takenAt < oldest->takenAt) oldest = &entry;
    }
    if (!chosen) {
        if (!oldest) return nullptr;
        chosen = oldest;
        ++reusedInUse_;
        // Logged once per fill, while reusedInUse_ goes on counting each such reuse.
        if (!dryNoted_) {
            dryNoted_ = true;
            sl::Log::info("ObjectPool " + gameObject().name() + ": all " + std::to_string(entries_.size()) +
                          " copies in use, the oldest is reused");
        }
    }
    // A copy reused while in use is switched off here and on again at the end, so it starts over
    // as an idle one would. An idle copy left under another parent comes back to the pool first.
    putAway(*chosen);
    sl::GameObject& copy = *chosen->object.get();
    resetToOriginal(copy, *original);
    sl::Transform& t = copy.transform();
    if (parent && parent != t.parent()) t.setParent(parent, false);
    t.setLocalScale(original->transform().localScale());
    // Placed after the parent is set, because changing the parent afterwards could move the copy
    // away from the requested place.
    t.setPosition(position);
    t.setRotation(rotation);
    chosen->takenAt = ++takes_;
    // Zero means no timed return. A lifetime of 3 taken at clock time 10 is due at 13.
    chosen->returnAt = lifetime > 0.0 ? world().clock().time() + lifetime : 0.0;
    // Switched on last, so whatever runs on activation finds the copy already reset and in place.
    copy.setActive(true);
    return &copy;
}

// An object that is not one of the pool's copies is ignored.
void ObjectPool::giveBack(sl::GameObject& object) {
    for (Entry& entry : entries_)
        if (entry.object.get() == &object) {
            putAway(entry);
            return;
        }
}

void ObjectPool::onUpdate() {
    const double now = world().clock().time();
    for (Entry& entry : entries_) {
        if (entry.returnAt <= 0.0) continue;
        sl::GameObject* o = entry.object.get();
        // Already switched off or destroyed elsewhere, so only the due time is cleared. A copy
        // that was moved to another parent stays there until it is next taken or given back.
        if (!o || !o->activeSelf()) {
            entry.returnAt = 0.0;
            continue;
        }
        if (now >= entry.returnAt) putAway(entry);
    }
}
