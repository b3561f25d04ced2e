// TextLayout: greedy line breaking, then one quad per visible glyph.
#include "render/text_layout.h"

#include <algorithm>
#include <cmath>

#include "render/font_atlas.h"

namespace sl {

// Decodes UTF-8, splits it into lines of measured width and turns those into glyph quads. measure
// and layout both start with breakLines, which refills lines_ with byte ranges into the text, so
// the ranges are good only for that string and until the next call. layout then decodes each range
// a second time to place its glyphs. nextCodepoint reads the byte at index before any check, so
// index must be below text.size(); it moves forward on every path, which the loops rely on to end.
uint32_t nextCodepoint(std::string_view text, size_t& index) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(index);
    int length = 0;
    uint32_t code = 0;
    if (lead < 0x80) {
        ++index;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
    } else {
        ++index;
        return 0xFFFD;
    }
    // A sequence cut off by the end of the text counts as malformed, which also keeps the reads
    // below in range.
    if (index + length > text.size()) {
        ++index;
        return 0xFFFD;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(index + i);
        if ((next & 0xC0) != 0x80) {
            ++index;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: C3 A9 gives 3, then 3 * 64 + 41 = 233, U+00E9.
        code = (code << 6) | (next & 0x3F);
    }
    index += length;
    return code;
}

void TextLayout::breakLines(const FontAtlas& font, std::string_view text, float scale, float wrapWidth) {
    lines_.clear();
    size_t lineBegin = 0;
    float width = 0.0f;
    size_t breakAt = std::string_view::npos;  // byte index of the last space on this line
    float widthAtBreak = 0.0f;
    const Glyph* previous = nullptr;
    size_t i = 0;
    while (i < text.size()) {
        const size_t start = i;
        const uint32_t code = nextCodepoint(text, i);
        if (code == '\n') {
            lines_.push_back({lineBegin, start, width});
            lineBegin = i;
            width = 0.0f;
            breakAt = std::string_view::npos;
            previous = nullptr;
            continue;
        }
        const Glyph* glyph = font.glyph(code);
        // A code point without a glyph takes no width, and previous stays, so kerning applies
        // across it.
        if (!glyph) continue;
        float advance = glyph->advance * scale;
        if (previous) advance += font.kerning(*previous, *glyph) * scale;
        if (code == ' ') {
            breakAt = start;
            // Taken before the space's own advance is added, so a line broken here doesn't count
            // that space.
            widthAtBreak = width;
        }
        // A space never starts a wrap itself. Requiring start > lineBegin leaves at least one
        // glyph on a line, however narrow the wrap width; without it the same glyph would be
        // retried forever.
        if (wrapWidth > 0.0f && code != ' ' && width + advance > wrapWidth && start > lineBegin) {
            if (breakAt != std::string_view::npos) {
                // Break at the last space: the rest of the line moves down and is measured again.
                lines_.push_back({lineBegin, breakAt, widthAtBreak});
                // With advances of 10 and a wrap width of 45, "aa bb" overflows at the second b
                // (50): the line becomes bytes 0 to 2, width 20, and scanning resumes at byte 3.
                lineBegin = breakAt + 1;
                i = lineBegin;
            } else {
                lines_.push_back({lineBegin, start, width});  // one long word: break inside it
                lineBegin = start;
                i = start;
            }
            width = 0.0f;
            breakAt = std::string_view::npos;
            previous = nullptr;
            continue;
        }
        width += advance;
        previous = glyph;
    }
    // Runs even for empty text or after a final '\n', so there is at least one line.
    lines_.push_back({lineBegin, text.size(), width});
}

glm::vec2 TextLayout::measure(const FontAtlas& font, std::string_view text, float pixelSize, float wrapWidth) {
    if (font.bakedPixelHeight() <= 0.0f) return {0.0f, 0.0f};
    const float scale = pixelSize / font.bakedPixelHeight();
    breakLines(font, text, scale, wrapWidth);
    float widest = 0.0f;
    for (const Line& line : lines_) widest = std::max(widest, line.width);
    const float lineHeight = (font.ascent() + font.descent() + font.lineGap()) * scale;
    // The gap lies only between lines: three lines of ascent 8, descent 2 and gap 1 give 33 - 1 =
    // 32.
    const float height = static_cast<float>(lines_.size()) * lineHeight - font.lineGap() * scale;
    return {widest, height};
}

void TextLayout::layout(const FontAtlas& font, std::string_view text, const UiText& style, std::vector<GlyphQuad>& out) {
    if (font.bakedPixelHeight() <= 0.0f || text.empty() || style.pixelSize <= 0.0f) return;
    const float scale = style.pixelSize / font.bakedPixelHeight();
    breakLines(font, text, scale, style.wrap ? style.rect.width : 0.0f);
    const float lineHeight = (font.ascent() + font.descent() + font.lineGap()) * scale;
    const float blockHeight = static_cast<float>(lines_.size()) * lineHeight - font.lineGap() * scale;
    float top = style.rect.y;
    // A block taller than the rect gives a negative offset and starts above it.
    if (style.alignV == TextAlignV::Middle) top += (style.rect.height - blockHeight) * 0.5f;
    if (style.alignV == TextAlignV::Bottom) top += style.rect.height - blockHeight;

    for (size_t n = 0; n < lines_.size(); ++n) {
        const Line& line = lines_[n];
        float x = style.rect.x;
        if (style.alignH == TextAlignH::Center) x += (style.rect.width - line.width) * 0.5f;
        if (style.alignH == TextAlignH::Right) x += style.rect.width - line.width;
        x = std::round(x);
        // Rounded from the exact offset for each line, so errors don't add up: steps of 11.4 from
        // 0 land on 0, 11, 23, 34.
        const float baseline = std::round(top + font.ascent() * scale + static_cast<float>(n) * lineHeight);
        const Glyph* previous = nullptr;
        size_t i = line.begin;
        while (i < line.end) {
            const uint32_t code = nextCodepoint(text, i);
            const Glyph* glyph = font.glyph(code);
            if (!glyph) continue;
            // Kerning and skipped glyphs must follow breakLines, or the drawn line would no longer
            // match the width used to align it.
            if (previous) x += font.kerning(*previous, *glyph) * scale;
            if (glyph->x1 > glyph->x0 && code != ' ') {
                out.push_back({x + glyph->x0 * scale, baseline + glyph->y0 * scale, x + glyph->x1 * scale,
                               baseline + glyph->y1 * scale, glyph->u0, glyph->v0, glyph->u1, glyph->v1});
            }
            x += glyph->advance * scale;
            previous = glyph;
        }
    }
}

}  // namespace sl
