// Lays a UTF-8 string out inside a UI text's rect: line breaks at '\n', optional word wrap at spaces,
// horizontal and vertical alignment, kerning. Produces glyph quads in screen pixels; no GL.
// Depends on: font_atlas.h, the render model's UiText.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render_model/render_frame.h"

namespace sl {

class FontAtlas;

struct GlyphQuad {
    float x0, y0, x1, y1;  // pixels, origin top-left
    float u0, v0, u1, v1;
};

// Decodes one code point at `index` and advances it; malformed bytes give U+FFFD and skip one byte.
uint32_t nextCodepoint(std::string_view text, size_t& index);

class TextLayout {
public:
    // Appends the quads of `text` laid out by `style` (its rect, size, alignment, wrap) to `out`.
    void layout(const FontAtlas& font, std::string_view text, const UiText& style, std::vector<GlyphQuad>& out);
    // The width of the widest line and the height of the block, in pixels; wrapWidth <= 0 means no wrap.
    glm::vec2 measure(const FontAtlas& font, std::string_view text, float pixelSize, float wrapWidth);

private:
    struct Line {
        size_t begin, end;  // byte range
        float width;        // pixels
    };
    void breakLines(const FontAtlas& font, std::string_view text, float scale, float wrapWidth);
    std::vector<Line> lines_;  // reused between calls
};

}  // namespace sl
