// A straight line between two objects: every frame the line's two points take their positions. When it
// starts it logs the world point at the centre of the main camera's screen ("_centreInWorld").
// Document fields: "gameObject1", "gameObject2", "line" (a line renderer).
// Depends on: engine/core, engine/render_model.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sl {
class LineRenderer;
}

class SniperLineDrawing : public sl::Component {
    SL_COMPONENT(SniperLineDrawing, sl::Component)
public:
    sl::ObjectRef gameObject1;
    sl::ObjectRef gameObject2;
    sl::Ref<sl::LineRenderer> line;

    glm::vec3 centreInWorld() const { return centreInWorld_; }

protected:
    void onStarted() override;
    void onUpdate() override;

private:
    glm::vec3 centreInWorld_{0.f};
};
