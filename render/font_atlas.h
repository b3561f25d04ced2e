// A font baked into one 8-bit coverage bitmap with stb_truetype: printable ASCII, Latin-1 and a few
// punctuation marks (dashes, quotes, bullet, ellipsis, euro). Other code points draw as '?'.
// Depends on: stb_truetype (Debian's compiled libstb), the standard library. No GL: the UI pass uploads
// pixels() once. Sizes are in "baked pixels"; a text of pixel size P scales them by P / bakedPixelHeight().
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sl {

struct Glyph {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad relative to the pen on the baseline, Y down, baked pixels
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates
    float advance = 0;
    int glyphIndex = 0;  // the font's own index, for kerning
};

class FontAtlas {
public:
    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Reads a TrueType file and bakes it; false (with a reason) when the file is missing or not a font.
    bool load(const std::string& ttfPath, float bakedPixelHeight, int atlasSize, std::string* error);

    // The glyph for a code point; '?' for one the atlas lacks (null only before load).
    const Glyph* glyph(uint32_t codepoint) const;
    // Extra advance between two glyphs, in baked pixels.
    float kerning(const Glyph& left, const Glyph& right) const;

    float bakedPixelHeight() const { return bakedHeight_; }
    float ascent() const { return ascent_; }    // above the baseline, baked pixels (positive)
    float descent() const { return descent_; }  // below the baseline, baked pixels (positive)
    float lineGap() const { return lineGap_; }
    int width() const { return size_; }
    int height() const { return size_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }

private:
    struct Font;
    std::unique_ptr<Font> font_;
    std::vector<uint8_t> pixels_;
    std::vector<uint32_t> codepoints_;  // sorted, parallel to glyphs_
    std::vector<Glyph> glyphs_;
    const Glyph* fallback_ = nullptr;
    float bakedHeight_ = 0, ascent_ = 0, descent_ = 0, lineGap_ = 0;
    int size_ = 0;
};

// The system font the renderer uses for every text.
const char* defaultFontPath();

}  // namespace sl
