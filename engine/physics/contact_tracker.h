// Turns "these collider pairs touch now" into "these pairs started touching" and "these stopped": the
// step reports every touching pair, the tracker keeps last step's pairs and hands back the changes, once
// each. Pairs are keyed by collider handles (index and generation), so a destroyed collider's pairs end
// by themselves and a new collider in a reused slot gets its own enter. Buffers are kept between steps,
// so a steady world does not allocate.
// Depends on: physics_types.h.
#pragma once

#include <vector>

#include "engine/physics/physics_types.h"

namespace sl {

class ContactTracker {
public:
    void beginStep() { touches_.clear(); }
    // One touch of a pair this step, with an enter kind. The tracker orders the pair (smaller handle key
    // first), flipping the normal and the relative velocity to match.
    void addTouch(ContactEvent touch);
    // Appends, in pair order, an enter for each pair that touches now but did not at the last endStep,
    // and an exit (the pair's last touch, with the exit kind) for each that did and does not any more.
    void endStep(std::vector<ContactEvent>& changes);
    // Forgets every pair, as if nothing had touched before.
    void clear();

    size_t touchingPairCount() const { return touching_.size(); }
    // Whether the pair touched at the last endStep (in either order).
    bool wasTouching(ColliderId a, ColliderId b) const;

private:
    struct PairKey {
        uint64_t a = 0, b = 0;
        friend bool operator==(const PairKey&, const PairKey&) = default;
        friend bool operator<(const PairKey& x, const PairKey& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; }
    };
    static PairKey keyOf(const ContactEvent& touch) { return {touch.colliderA.key(), touch.colliderB.key()}; }

    std::vector<ContactEvent> touches_;   // this step's, in any order
    std::vector<ContactEvent> touching_;  // sorted by pair, one per pair: the pairs of the last endStep
    std::vector<ContactEvent> next_;
};

}  // namespace sl
