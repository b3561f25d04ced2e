// LinePass: each point becomes two vertices offset sideways, across both the line and the view direction.
#include "render/line_pass.h"

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "render/shader_sources.h"

namespace sl {

// Builds camera-facing ribbons from the frame's line strips and draws them all in one blended
// call. initialize() records the vertex layout and index buffer in a vertex array; draw() then
// gathers every accepted strip into two shared CPU arrays through buildStrip(), uploads them and
// issues the draw. The arrays are cleared, not freed, so their memory is reused from one camera to
// the next. Ribbons are rebuilt per camera because their sideways direction depends on its
// position.
bool LinePass::initialize(bool gles, std::string* error) {
    if (!program_.build("line", shaders::kLineVertex, shaders::kLineFragment, gles, error)) return false;
    viewProjection_ = program_.uniform("uViewProjection");
    cameraPosition_ = program_.uniform("uCameraPosition");
    fogColor_ = program_.uniform("uFogColor");
    fog_ = program_.uniform("uFog");
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    // Stored in the vertex array, which is why draw() can fill the index buffer without binding it
    // again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBindVertexArray(0);
    return true;
}

void LinePass::release() {
    if (vertexArray_ != 0) {
        glDeleteVertexArrays(1, &vertexArray_);
        glDeleteBuffers(1, &vertexBuffer_);
        glDeleteBuffers(1, &indexBuffer_);
    }
    vertexArray_ = vertexBuffer_ = indexBuffer_ = 0;
}

void LinePass::buildStrip(const RenderFrame& frame, const LineStrip& line, const CameraPassContext& camera) {
    const glm::vec3* points = frame.linePoints.data() + line.firstPoint;
    const uint32_t count = line.pointCount;
    // Earlier strips already occupy the shared array, so this strip's indices start from its
    // current size.
    const auto base = static_cast<uint32_t>(vertices_.size());
    // Used if the very first point has no usable sideways direction.
    glm::vec3 lastSide{0.0f, 1.0f, 0.0f};
    for (uint32_t k = 0; k < count; ++k) {
        // Runs 0 to 1 by point number, not by distance: the middle one of five points gets 0.5
        // however the points are spaced.
        const float t = count > 1 ? static_cast<float>(k) / static_cast<float>(count - 1) : 0.0f;
        // An inner point sums the segments on both sides, which gives points[k + 1] - points[k -
        // 1] and a smooth bend; an end point has one segment.
        glm::vec3 tangent{0.0f};
        if (k + 1 < count) tangent += points[k + 1] - points[k];
        if (k > 0) tangent += points[k] - points[k - 1];
        glm::vec3 side = glm::cross(tangent, camera.position - points[k]);
        const float length = glm::length(side);
        // The cross product vanishes when the line runs straight at the camera or neighbouring
        // points coincide. Reusing the previous direction avoids dividing by zero and keeps the
        // ribbon from twisting.
        side = length > 1e-6f ? side / length : lastSide;
        lastSide = side;
        // Half the width goes to each side: widths 0.2 to 0.1 give 0.15 at t = 0.5, so 0.075
        // either way.
        const glm::vec3 offset = side * (0.5f * glm::mix(line.startWidth, line.endWidth, t));
        const glm::vec4 color = glm::mix(line.startColor, line.endColor, t);
        for (const glm::vec3& p : {points[k] + offset, points[k] - offset}) {
            vertices_.push_back({{p.x, p.y, p.z}, {color.r, color.g, color.b, color.a}});
        }
        if (k + 1 < count) {
            // Each point owns two vertices. With base 0 and k = 1, a is 2 and the quad to the next
            // point becomes triangles 2, 3, 4 and 3, 5, 4.
            const uint32_t a = base + 2 * k;
            indices_.insert(indices_.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
        }
    }
}

void LinePass::draw(const RenderFrame& frame, const CameraPassContext& camera, RenderStats& stats) {
    vertices_.clear();
    indices_.clear();
    for (const LineStrip& line : frame.lines) {
        if (line.pointCount < 2 || !camera.visible(line.layer)) continue;
        // Skips a strip whose range runs past the frame's points, since buildStrip() reads them
        // through a raw pointer.
        if (line.firstPoint + line.pointCount > frame.linePoints.size()) continue;
        buildStrip(frame, line, camera);
        ++stats.lineStrips;
    }
    if (indices_.empty()) return;
    program_.use();
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(camera.viewProjection));
    glUniform3fv(cameraPosition_, 1, glm::value_ptr(camera.position));
    glUniform3fv(fogColor_, 1, glm::value_ptr(camera.fogColor));
    glUniform3fv(fog_, 1, glm::value_ptr(camera.fog));
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(uint32_t)), indices_.data(),
                 GL_STREAM_DRAW);
    glEnable(GL_DEPTH_TEST);
    // Ribbons are hidden by nearer geometry but leave depth alone, so one does not cut out another
    // drawn after it.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Colour blends by source alpha, while alpha itself accumulates with factor one, so the
    // target's alpha is not scaled by source alpha twice.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_INT, nullptr);
    glDisable(GL_BLEND);
    // Depth writes go back on because the mask also governs later passes and depth clears.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    ++stats.drawCalls;
}

}  // namespace sl
