/*
 * Finds which collider pairs began or stopped touching by comparing two sorted lists. Each step
 * calls beginStep, then addTouch for every touch, then endStep, which reports the changes and
 * keeps the current pairs for the next comparison.
 */
#include "engine/physics/contact_tracker.h"

#include <algorithm>
#include <utility>

namespace sl {

void ContactTracker::addTouch(ContactEvent touch) {
    // One fixed order makes A-B and B-A the same key; the vectors change sign because they are
    // relative to the pair's order.
    if (touch.colliderB.key() < touch.colliderA.key()) {
        std::swap(touch.colliderA, touch.colliderB);
        std::swap(touch.bodyA, touch.bodyB);
        std::swap(touch.userValueA, touch.userValueB);
        touch.normal = -touch.normal;
        touch.relativeVelocity = -touch.relativeVelocity;
    }
    touches_.push_back(touch);
}

void ContactTracker::endStep(std::vector<ContactEvent>& changes) {
    std::sort(touches_.begin(), touches_.end(),
              [](const ContactEvent& x, const ContactEvent& y) { return keyOf(x) < keyOf(y); });
    next_.clear();
    for (const ContactEvent& touch : touches_) {
        if (!next_.empty() && keyOf(next_.back()) == keyOf(touch)) continue;  // a second manifold of the pair
        next_.push_back(touch);
    }
    // Both lists are sorted by pair: one merge finds the new pairs and the ended ones.
    size_t before = 0, now = 0;
    // With 1-2 and 1-3 before and 1-3 and 2-4 now, this gives an exit for 1-2, nothing for 1-3 and
    // an enter for 2-4.
    while (before < touching_.size() || now < next_.size()) {
        if (now == next_.size() || (before < touching_.size() && keyOf(touching_[before]) < keyOf(next_[now]))) {
            ContactEvent exit = touching_[before++];
            exit.kind = exit.kind == ContactKind::TriggerEnter ? ContactKind::TriggerExit : ContactKind::CollisionExit;
            changes.push_back(exit);
        } else if (before == touching_.size() || keyOf(next_[now]) < keyOf(touching_[before])) {
            changes.push_back(next_[now++]);
        } else {
            ++before;
            ++now;
        }
    }
    // Swapping keeps both buffers' memory for the next step.
    std::swap(touching_, next_);
}

bool ContactTracker::wasTouching(ColliderId a, ColliderId b) const {
    PairKey key{a.key(), b.key()};
    // Stored pairs have the smaller key first, so the lookup must too.
    if (key.b < key.a) std::swap(key.a, key.b);
    auto at = std::lower_bound(touching_.begin(), touching_.end(), key,
                               [](const ContactEvent& e, const PairKey& k) { return keyOf(e) < k; });
    return at != touching_.end() && keyOf(*at) == key;
}

void ContactTracker::clear() {
    touches_.clear();
    touching_.clear();
    next_.clear();
}

}  // namespace sl
