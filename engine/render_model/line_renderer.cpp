// LineRenderer: points, registration and the frame's line strip.
#include "engine/render_model/line_renderer.h"

#include "engine/core/world.h"
#include "engine/render_model/render_scene.h"

namespace sl {

// Holds a line's points and copies them into a frame as a strip with its widths, colours and
// layer. A source can promise points instead of writing them: promisePoints sets their number and
// remembers the source. setPositionCount, setPosition, getPosition and addToFrame call
// takePendingPoints first, so they work on filled points.
SL_DEFINE_COMPONENT(LineRenderer, Component) {
    t.field("positions", &LineRenderer::positions)
        .field("useWorldSpace", &LineRenderer::useWorldSpace)
        .field("startWidth", &LineRenderer::startWidth)
        .field("endWidth", &LineRenderer::endWidth)
        .field("startColor", &LineRenderer::startColor)
        .field("endColor", &LineRenderer::endColor);
}

void LineRenderer::onEnabled() { world().system<RenderScene>().add(*this); }

void LineRenderer::onDisabled() {
    if (RenderScene* scene = world().findSystem<RenderScene>()) scene->remove(*this);
}

void LineRenderer::takePendingPoints() const {
    if (!pending_.source) return;
    const LinePointSource* source = pending_.source;
    // Cleared before the fill, so a source is asked once, and a fill that reads this line does not
    // start another.
    pending_.source = nullptr;
    // Components are never made const, so the points may be written here; the owner's handle reads as
    // empty once it is destroyed, and then the points stay as they were.
    if (pending_.owner.get()) source->fillLinePoints(const_cast<LineRenderer*>(this)->positions);
}

void LineRenderer::promisePoints(int count, const Component& owner, const LinePointSource& source) {
    // The count is right at once, while the values stay old until the fill. A negative count gives
    // no points.
    positions.resize(static_cast<size_t>(count < 0 ? 0 : count));
    // The handle tells whether the component is still there, which the plain source pointer
    // cannot.
    pending_.owner = &owner;
    pending_.source = &source;
}

void LineRenderer::setPositionCount(int count) {
    takePendingPoints();
    // Read after the fill, so growing repeats the source's last point: A, B grown to 4 gives A, B,
    // B, B.
    const glm::vec3 fill = positions.empty() ? glm::vec3(0.0f) : positions.back();
    positions.resize(static_cast<size_t>(count < 0 ? 0 : count), fill);
}

void LineRenderer::setPosition(int index, const glm::vec3& position) {
    takePendingPoints();
    if (index >= 0 && index < positionCount()) positions[static_cast<size_t>(index)] = position;
}

glm::vec3 LineRenderer::getPosition(int index) const {
    takePendingPoints();
    return index >= 0 && index < positionCount() ? positions[static_cast<size_t>(index)] : glm::vec3(0.0f);
}

void LineRenderer::addToFrame(RenderFrame& frame) const {
    takePendingPoints();
    if (positions.size() < 2) return;
    LineStrip style;
    style.startWidth = startWidth;
    style.endWidth = endWidth;
    style.startColor = startColor;
    style.endColor = endColor;
    style.layer = static_cast<uint8_t>(gameObject().layer());
    const uint32_t index = frame.addLine(positions.data(), static_cast<uint32_t>(positions.size()), style);
    if (!useWorldSpace) {
        const glm::mat4 toWorld = transform().localToWorld();
        const LineStrip& line = frame.lines[index];
        for (uint32_t i = 0; i < line.pointCount; ++i) {
            // Changes the frame's copy; positions stays in local space for the next frame.
            glm::vec3& p = frame.linePoints[line.firstPoint + i];
            p = glm::vec3(toWorld * glm::vec4(p, 1.0f));
        }
    }
}

}  // namespace sl
