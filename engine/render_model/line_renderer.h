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
#include "engine/core/ref.h"
#include "engine/render_model/render_frame.h"

namespace sl {

// Works out a line's points when they are read instead of when they change: a beam that jitters every
// frame but is seen only when a frame is built (never in a headless run) does the arithmetic only then.
class LinePointSource {
public:
    // Writes the points (as many as were promised) into `points`; the same result each time it is asked.
    virtual void fillLinePoints(std::vector<glm::vec3>& points) const = 0;

protected:
    ~LinePointSource() = default;
};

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
    // The line has `count` points that `source` (a component) fills when they are next read: by
    // getPosition, addToFrame or any change to the points. A source that is gone by then leaves them as
    // they were. A copied line starts with nothing pending.
    template <class Source>
    void setPendingPoints(int count, const Source& source) {
        promisePoints(count, source, source);
    }
    bool pointsPending() const { return pending_.source != nullptr; }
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

private:
    struct Pending {
        Ref<Component> owner;
        const LinePointSource* source = nullptr;
        Pending() = default;
        Pending(const Pending&) {}
        Pending& operator=(const Pending&) { return *this; }
    };
    // Points still pending from before are dropped unread: the new ones replace them all.
    void promisePoints(int count, const Component& owner, const LinePointSource& source);
    // Fills the points from a pending source, once.
    void takePendingPoints() const;

    mutable Pending pending_;
};

}  // namespace sl
