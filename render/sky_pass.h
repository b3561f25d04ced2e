// Fills what the opaque meshes left of a camera's viewport with the frame's sky gradient (top, horizon,
// bottom by view direction); depth must have been cleared to the far plane.
// Internal to render/.
#pragma once

#include <string>

#include "engine/render_model/render_frame.h"
#include "render/camera_pass_context.h"
#include "render/render_stats.h"
#include "render/shader_program.h"

namespace sl {

class SkyPass {
public:
    bool initialize(bool gles, std::string* error);
    void release();
    void draw(const SkyGradient& sky, const CameraPassContext& camera, RenderStats& stats);

private:
    ShaderProgram program_;
    GLuint emptyVertexArray_ = 0;
    GLint inverseViewProjection_ = -1, top_ = -1, horizon_ = -1, bottom_ = -1, toLight_ = -1, disc_ = -1, discCos_ = -1,
          haze_ = -1;
};

}  // namespace sl
