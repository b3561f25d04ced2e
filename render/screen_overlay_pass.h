// Effects over the whole 3D view: the sniper scope (dark mask outside a circle, a darker rim, the reticle),
// and the screen-edge damage marks (a wedge towards the mark's direction, fading in towards the border), all
// built as flat-coloured geometry with the shading in the vertex colours. Internal to render/.
#pragma once

#include <string>
#include <vector>

#include "engine/render_model/camera_math.h"
#include "engine/render_model/render_frame.h"
#include "render/render_stats.h"
#include "render/shader_program.h"

namespace sl {

class ScreenOverlayPass {
public:
    bool initialize(bool gles, std::string* error);
    void release();
    // `darkScene`: the view is lit like a night (the reticle is drawn light, outlined dark, to stay readable).
    void drawScope(const ScopeOverlay& scope, ScreenSize screen, RenderStats& stats, bool darkScene = false);
    void drawDamageMarks(const RenderFrame& frame, ScreenSize screen, RenderStats& stats);

private:
    struct Vertex {
        float position[2];
        float color[4];
    };
    void addRing(glm::vec2 centre, float inner, float outer, glm::vec4 innerColor, glm::vec4 outerColor);
    void addRect(float x0, float y0, float x1, float y1, glm::vec4 color);
    void addDamageMark(const DamageMark& mark, ScreenSize screen);
    void drawFlat(ScreenSize screen, RenderStats& stats);

    ShaderProgram flat_;
    GLuint flatVertexArray_ = 0, flatVertexBuffer_ = 0;
    GLint flatScreen_ = -1;
    std::vector<Vertex> vertices_;
    std::vector<float> angles_;
};

}  // namespace sl
