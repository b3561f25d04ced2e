// A polyline drawn as a camera-facing ribbon (lasers, tracers, the sniper line).
// Depends on: engine/core component, render_frame.h.
//
// Document fields: "positions" (array of [x, y, z]), "useWorldSpace" (false: positions are in the object's
// local space), "startWidth", "endWidth", "startColor", "endColor". A disabled renderer, or one on an
// inactive object, draws nothing; fewer than two points draw nothing.
#pragma once

#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/render_model/render_frame.h"

namespace sl {

class LineRenderer : public Component {
    SL_COMPONENT(LineRenderer, Component)

public:
    std::vector<glm::vec3> positions;
    bool useWorldSpace = true;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f};

    int positionCount() const { return static_cast<int>(positions.size()); }
    // New points keep the last point's value (or the origin).
    void setPositionCount(int count);
    // An index out of range does nothing.
    void setPosition(int index, const glm::vec3& position);
    glm::vec3 getPosition(int index) const;
    void setWidth(float start, float end) {
        startWidth = start;
        endWidth = end;
    }
    void setColors(const glm::vec4& start, const glm::vec4& end) {
        startColor = start;
        endColor = end;
    }

    // Adds this line (in world space) to a frame.
    void addToFrame(RenderFrame& frame) const;

protected:
    void onEnabled() override;
    void onDisabled() override;
};

}  // namespace sl
