// Runs the world's tweens (see tween.h for the rules) in the late phase of each frame.
// Stepping allocates nothing: records sit in one vector, finished ones are erased in place, and
// completion calls are moved into a reserved list before they run. A tween made during the step (by a
// value setter) is held aside and joins at its end.
// Depends on: easing.h, engine/core (WorldSystem, World, Ref).
#pragma once

#include <cstdint>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/world_system.h"
#include "engine/motion/easing.h"

namespace sl {

class Component;

enum class TweenProperty : uint8_t { Position, Rotation, Scale, Value };

struct TweenRecord {
    uint64_t id = 0;
    ObjectRef object;
    TweenProperty property = TweenProperty::Position;
    bool worldSpace = false;
    glm::vec3 from{0.f}, to{0.f};
    glm::quat fromRotation{1.f, 0.f, 0.f, 0.f}, toRotation{1.f, 0.f, 0.f, 0.f};
    float fromValue = 0.f, toValue = 0.f;
    std::function<void(float)> setter;
    float duration = 0.f;
    float delay = 0.f;
    double elapsed = 0.0;  // since it was made, delay included
    Ease ease = Ease::Linear;
    bool ownTimeScale = false;
    float timeScale = 1.f;
    std::function<void()> onComplete;
    Ref<Component> guard;
    bool guarded = false;
    uint64_t madeInFrame = 0;
    bool begun = false;
    bool beginning = false;
    bool done = false;
    bool cancelled = false;
};

class TweenSystem : public WorldSystem {
public:
    explicit TweenSystem(World& world);

    // Takes the record, gives it an id and the current frame; returns the id.
    uint64_t add(TweenRecord record);
    TweenRecord* find(uint64_t id);
    int cancelAll(const GameObject& object);
    bool hasTweens(const GameObject& object) const;
    size_t activeCount() const;

    void lateFrame(World& world) override;
    void objectDestroyed(World& world, GameObject& object) override;

private:
    void applyBegin(TweenRecord& r);
    void applyProgress(TweenRecord& r, float eased);
    void applyFinal(TweenRecord& r);

    World& world_;
    std::vector<TweenRecord> tweens_;
    // Tweens made while the step runs (by a setter) wait here, so the step's vector never moves under it.
    std::vector<TweenRecord> incoming_;
    bool stepping_ = false;
    std::vector<std::function<void()>> completions_;
    uint64_t nextId_ = 1;
};

}  // namespace sl
