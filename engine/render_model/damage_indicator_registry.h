// The world's screen-edge damage indicators: styles registered by name (by the enabled DamageIndicators
// managers), the indicators shown now, their fading, and the marks they put in a frame.
// Depends on: engine/core world_system.h, render_frame.h.
//
// An indicator points from the screen's edge toward a world point, as seen from the main camera; it holds
// at full strength for the first half of its style's duration and fades out over the second half, on real
// time (so it fades during slow motion and pauses alike). A style shows at most maxActive at once: a new
// one replaces the oldest.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/world_system.h"
#include "engine/render_model/render_frame.h"

namespace sl {

class Component;

struct DamageIndicatorStyle {
    std::string name = "Classic";
    glm::vec4 color{0.85f, 0.0f, 0.0f, 0.85f};
    float arcDegrees = 50.0f;  // how wide a mark is around its direction
    float duration = 1.5f;     // seconds from activation until it has faded out
    int maxActive = 4;
};

class DamageIndicatorRegistry : public WorldSystem {
public:
    explicit DamageIndicatorRegistry(World&) {}

    // Registers every style of `owner` under its name (a later registration of a taken name is ignored);
    // unregistering removes the owner's styles and the indicators they show.
    void registerStyles(const Component& owner, const std::vector<DamageIndicatorStyle>& styles);
    void unregisterStyles(const Component& owner);
    bool hasStyle(std::string_view name) const;

    // Shows one indicator of style `key` toward `source` at `strength` (0..1). False when no such style.
    bool activate(std::string_view key, const glm::vec3& source, float strength);
    int activeCount() const { return static_cast<int>(active_.size()); }

    // Ages the indicators by real time and drops the faded ones.
    void advance(double realSeconds);
    void lateFrame(World& world) override;
    // Adds a mark per indicator, its direction seen from `camera` (0 = straight ahead, at the top edge).
    void addToFrame(RenderFrame& frame, const CameraView& camera) const;

private:
    struct Registered {
        const Component* owner;
        DamageIndicatorStyle style;
    };
    struct Active {
        const Component* owner;
        std::string style;
        glm::vec3 source;
        float strength;
        float age;
    };
    const Registered* find(std::string_view name) const;

    std::vector<Registered> styles_;
    std::vector<Active> active_;
};

}  // namespace sl
