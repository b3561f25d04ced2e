// Where the built-in player aims on each of its quarry, found as aimPointOn and the world's find by name
// find it, without their walks every frame: for each object asked about, what those walks read that only a
// change of the world's structure can change (how many objects bear its name, its subtree's colliders in
// walk order) is kept until the structure changes; what can change from frame to frame (which objects
// are active, destroyed components, tags, the colliders' bounds) is still read at each ask.
// Names are given when objects are built and never changed in play, which the name count relies on.
// Depends on: engine/core (world, game objects, refs), engine/physics/collider.h.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/ref.h"

namespace sl {
class Collider;
class GameObject;
class World;
}  // namespace sl

namespace sl::app {

class QuarryPoints {
public:
    struct Point {
        glm::vec3 point{0.f};
        // Whether the world's find by the object's name gives this very object (names may repeat across
        // prisoners): then `point` is its `part`, otherwise its first collider's centre (or its position).
        bool named = false;
    };
    // What the player aims at on `object` (active and live): aimPointOn(object, part) when the object is
    // the one its name finds, otherwise its first collider's centre.
    Point of(World& world, GameObject& object, const std::string& part);

private:
    struct Entry {
        ObjectRef object;
        std::string name;  // as counted
        int sameNamed = 0; // objects in the world with that name, this one included
        std::vector<std::pair<Ref<Collider>, ObjectRef>> colliders;  // the subtree's, inactive ones too
    };
    Entry& entryFor(World& world, GameObject& object);
    // The first collider of the subtree that getComponentsInChildren would give with that tag (any, for
    // null), or null.
    Collider* firstCollider(const Entry& entry, const GameObject& object, const char* tag) const;

    uint64_t structure_ = 0;
    std::vector<Entry> entries_;
};

}  // namespace sl::app
