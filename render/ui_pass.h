// Draws the frame's UI in its listed order: rects (solid, shapes, images, fill amounts) and texts, all in one
// vertex stream, split into draws only where the bound image has to change. Internal to render/.
// Depends on: GL, the font atlas (uploaded once), the image cache.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/render_model/camera_math.h"
#include "engine/render_model/render_frame.h"
#include "render/render_stats.h"
#include "render/shader_program.h"
#include "render/text_layout.h"

namespace sl {

class FontAtlas;
class ImageCache;

class UiPass {
public:
    bool initialize(bool gles, const FontAtlas* font, std::string* error);
    void release();
    void draw(const RenderFrame& frame, ScreenSize screen, ImageCache& images, RenderStats& stats);

private:
    struct Vertex {
        float position[2];
        float uv[2];
        float local[2];
        float color[4];
        float params[4];  // mode, fill method, fill amount, shape parameter
        float extra[4];   // fill origin, rect width, rect height, unused
    };
    struct Batch {
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
        GLuint image = 0;
    };
    void addRect(const UiRect& rect, GLuint image);
    void addText(std::string_view text, const UiText& style);
    void addQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const glm::vec4& color,
                 float mode, const UiRect* rect);
    void useImage(GLuint image);

    const FontAtlas* font_ = nullptr;
    ShaderProgram program_;
    GLint screen_ = -1, fontSampler_ = -1, imageSampler_ = -1;
    GLuint vertexArray_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0, fontTexture_ = 0, whiteTexture_ = 0;
    TextLayout layout_;
    std::vector<GlyphQuad> glyphs_;
    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Batch> batches_;
};

}  // namespace sl
