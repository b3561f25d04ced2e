// Draws the frame's line strips for one camera as ribbons that turn to face it, built on the CPU each time
// (a handful of lasers and tracers), blended, depth-tested but not depth-writing. Internal to render/.
#pragma once

#include <string>
#include <vector>

#include "engine/render_model/render_frame.h"
#include "render/camera_pass_context.h"
#include "render/render_stats.h"
#include "render/shader_program.h"

namespace sl {

class LinePass {
public:
    bool initialize(bool gles, std::string* error);
    void release();
    void draw(const RenderFrame& frame, const CameraPassContext& camera, RenderStats& stats);

private:
    struct Vertex {
        float position[3];
        float color[4];
    };
    void buildStrip(const RenderFrame& frame, const LineStrip& line, const CameraPassContext& camera);

    ShaderProgram program_;
    GLint viewProjection_ = -1, cameraPosition_ = -1, fogColor_ = -1, fog_ = -1;
    GLuint vertexArray_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
};

}  // namespace sl
