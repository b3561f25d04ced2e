// Draws the frame's particles for one camera: one instanced draw of camera-facing soft round quads,
// blended over the scene without writing depth. Internal to render/.
#pragma once

#include <string>
#include <vector>

#include "engine/render_model/render_frame.h"
#include "render/camera_pass_context.h"
#include "render/render_stats.h"
#include "render/shader_program.h"

namespace sl {

class ParticlePass {
public:
    bool initialize(bool gles, std::string* error);
    void release();
    void draw(const RenderFrame& frame, const CameraPassContext& camera, RenderStats& stats);

private:
    struct Instance {
        float centreSize[4];
        float color[4];
    };
    ShaderProgram program_;
    GLint view_ = -1, projection_ = -1, fogColor_ = -1, fog_ = -1;
    GLuint vertexArray_ = 0, instanceBuffer_ = 0;
    std::vector<Instance> instances_;
};

}  // namespace sl
