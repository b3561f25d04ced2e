// DamageIndicatorRegistry: styles by name, active indicators, their marks.
#include "engine/render_model/damage_indicator_registry.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/world.h"

namespace sl {

void DamageIndicatorRegistry::registerStyles(const Component& owner, const std::vector<DamageIndicatorStyle>& styles) {
    // The lookup runs again for each style, so a name repeated within one list also keeps only its
    // first entry.
    for (const DamageIndicatorStyle& style : styles) {
        if (!find(style.name)) styles_.push_back({&owner, style});
    }
}

void DamageIndicatorRegistry::unregisterStyles(const Component& owner) {
    // Owners are matched by address. Both lists are purged, so no indicator outlives the
    // registration of its owner's style.
    styles_.erase(std::remove_if(styles_.begin(), styles_.end(), [&](const Registered& r) { return r.owner == &owner; }),
                  styles_.end());
    active_.erase(std::remove_if(active_.begin(), active_.end(), [&](const Active& a) { return a.owner == &owner; }),
                  active_.end());
}

// The result points into styles_, so it holds only until styles are next registered or
// unregistered. That is why active indicators store the style's name and look it up again.
const DamageIndicatorRegistry::Registered* DamageIndicatorRegistry::find(std::string_view name) const {
    for (const Registered& r : styles_) {
        if (r.style.name == name) return &r;
    }
    return nullptr;
}

bool DamageIndicatorRegistry::hasStyle(std::string_view name) const { return find(name) != nullptr; }

bool DamageIndicatorRegistry::activate(std::string_view key, const glm::vec3& source, float strength) {
    const Registered* registered = find(key);
    if (!registered) return false;
    // At least 1, even for a maxActive of zero or less. A limit of 0 would enter the replacement
    // below with nothing to replace, and erasing end() is undefined.
    const int limit = std::max(registered->style.maxActive, 1);
    int shown = 0;
    for (const Active& a : active_) shown += a.style == key ? 1 : 0;
    if (shown >= limit) {
        // Replace the oldest of this style.
        auto oldest = active_.end();
        for (auto it = active_.begin(); it != active_.end(); ++it) {
            // The strict comparison keeps the earlier entry when ages tie, and new entries go to
            // the back, so the one added first is replaced.
            if (it->style == key && (oldest == active_.end() || it->age > oldest->age)) oldest = it;
        }
        active_.erase(oldest);
    }
    active_.push_back({registered->owner, registered->style.name, source, std::clamp(strength, 0.0f, 1.0f), 0.0f});
    return true;
}

void DamageIndicatorRegistry::advance(double realSeconds) {
    for (Active& a : active_) a.age += static_cast<float>(realSeconds);
    active_.erase(std::remove_if(active_.begin(), active_.end(),
                                 [&](const Active& a) {
                                     const Registered* r = find(a.style);
                                     // The missing-style test comes first because the second reads
                                     // through r. An indicator whose age equals its duration is
                                     // already dropped.
                                     return !r || a.age >= r->style.duration;
                                 }),
                  active_.end());
}

void DamageIndicatorRegistry::lateFrame(World& world) { advance(world.clock().unscaledDeltaTime()); }

void DamageIndicatorRegistry::addToFrame(RenderFrame& frame, const CameraView& camera) const {
    for (const Active& a : active_) {
        const Registered* r = find(a.style);
        if (!r) continue;
        const DamageIndicatorStyle& style = r->style;
        // The source in the camera's frame, flattened onto its horizontal plane: ahead is up the screen.
        const glm::vec3 local = glm::conjugate(camera.rotation) * (a.source - camera.position);
        // Measured from straight ahead toward the camera's right: local (3, 0, 0) gives about
        // 1.57, a source directly behind about 3.14. A source at the camera, or straight above or
        // below it, has no horizontal direction and counts as ahead, so rounding noise cannot pick
        // one.
        const float angle = (std::abs(local.x) < 1e-6f && std::abs(local.z) < 1e-6f) ? 0.0f : std::atan2(local.x, local.z);
        // The floor keeps the division by half in the next line away from zero. With duration 1.5,
        // half is 0.75, and at age 1.125 the fade is 1 - 0.375 / 0.75 = 0.5.
        const float half = std::max(style.duration, 1e-3f) * 0.5f;
        const float fade = a.age <= half ? 1.0f : std::max(0.0f, 1.0f - (a.age - half) / half);
        DamageMark mark;
        mark.angleRadians = angle;
        mark.alpha = a.strength * fade;
        mark.color = style.color;
        mark.arcRadians = glm::radians(style.arcDegrees);
        // Fully faded or zero-strength indicators add no mark, though they stay active until
        // advance drops them.
        if (mark.alpha > 0.0f) frame.damageMarks.push_back(mark);
    }
}

}  // namespace sl
