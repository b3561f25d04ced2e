// FontAtlas: bake with stb_truetype's packer (the library is Debian's compiled libstb: no implementation
// macros here), keep the font for kerning.
#include "render/font_atlas.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <stb_rect_pack.h>
#include <stb_truetype.h>

namespace sl {

// Turns a TrueType file into a single-channel bitmap plus sorted glyph tables, then answers glyph
// and kerning lookups from them. load() reads the file, packs three code point ranges, converts
// the packer's rectangles into quads and atlas coordinates, and moves the results into the members
// once no step can fail, so a failed load leaves an earlier atlas usable. glyph() searches the
// sorted tables, and kerning() goes back to the font itself. That is why the file's bytes are kept
// beside the stb_truetype info, which points into them and must not outlive them.
struct FontAtlas::Font {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float scale = 1.0f;
};

const char* defaultFontPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

// Constructor and destructor are defined here, where Font is a complete type; the unique_ptr
// member could not destroy it from the header.
FontAtlas::FontAtlas() = default;
FontAtlas::~FontAtlas() = default;

bool FontAtlas::load(const std::string& ttfPath, float bakedPixelHeight, int atlasSize, std::string* error) {
    auto font = std::make_unique<Font>();
    std::ifstream file(ttfPath, std::ios::binary);
    if (!file) {
        if (error) *error = "font file not found: " + ttfPath;
        return false;
    }
    font->data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // The emptiness test comes first because both stb calls read the header bytes straight from
    // the buffer. Index 0 picks the first font if the file is a collection.
    if (font->data.empty() || !stbtt_InitFont(&font->info, font->data.data(), stbtt_GetFontOffsetForIndex(font->data.data(), 0))) {
        if (error) *error = "not a TrueType font: " + ttfPath;
        return false;
    }

    // Held as int because the packer takes its explicit code point list as int pointers. The list
    // must stay alive until packing is done.
    std::vector<int> extra = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC};
    std::vector<uint32_t> codepoints;
    for (uint32_t c = 32; c <= 126; ++c) codepoints.push_back(c);
    for (uint32_t c = 160; c <= 255; ++c) codepoints.push_back(c);
    for (int c : extra) codepoints.push_back(static_cast<uint32_t>(c));

    // Entry i describes codepoints[i]; the ranges below rely on that shared order, so a change to
    // the lists above needs matching counts and offsets here.
    std::vector<stbtt_packedchar> packed(codepoints.size());
    stbtt_pack_range ranges[3] = {};
    ranges[0].font_size = bakedPixelHeight;
    ranges[0].first_unicode_codepoint_in_range = 32;
    // 126 - 32 + 1 = 95 characters, so the next range's results start at entry 95.
    ranges[0].num_chars = 95;
    ranges[0].chardata_for_range = packed.data();
    ranges[1].font_size = bakedPixelHeight;
    ranges[1].first_unicode_codepoint_in_range = 160;
    // 255 - 160 + 1 = 96 characters, which puts the third range at entry 95 + 96 = 191.
    ranges[1].num_chars = 96;
    ranges[1].chardata_for_range = packed.data() + 95;
    ranges[2].font_size = bakedPixelHeight;
    ranges[2].array_of_unicode_codepoints = extra.data();
    ranges[2].num_chars = static_cast<int>(extra.size());
    ranges[2].chardata_for_range = packed.data() + 95 + 96;

    std::vector<uint8_t> pixels(static_cast<size_t>(atlasSize) * atlasSize, 0);
    stbtt_pack_context pack;
    // Generous padding so the smaller mipmap levels do not bleed neighbouring glyphs together.
    if (!stbtt_PackBegin(&pack, pixels.data(), atlasSize, atlasSize, 0, 6, nullptr)) {
        if (error) *error = "font atlas could not start packing";
        return false;
    }
    const int packedOk = stbtt_PackFontRanges(&pack, font->data.data(), 0, ranges, 3);
    // Frees the packer's working memory before the result is checked, so the failure path does not
    // leak it.
    stbtt_PackEnd(&pack);
    // Zero means at least one glyph found no room; the whole bake is then rejected rather than
    // kept with holes.
    if (!packedOk) {
        if (error) *error = "font atlas too small for the glyph set";
        return false;
    }

    // The same pixel height as the bake, so kerning and line metrics come out in the units of the
    // packed quads.
    font->scale = stbtt_ScaleForPixelHeight(&font->info, bakedPixelHeight);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font->info, &ascent, &descent, &gap);

    // Sort by code point for lookup.
    std::vector<size_t> order(codepoints.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts indices rather than the code points, so that packed can still be addressed by its
    // original position.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return codepoints[a] < codepoints[b]; });
    codepoints_.clear();
    glyphs_.clear();
    const float inverse = 1.0f / static_cast<float>(atlasSize);
    for (size_t i : order) {
        const stbtt_packedchar& p = packed[i];
        Glyph g;
        g.x0 = p.xoff;
        g.y0 = p.yoff;
        g.x1 = p.xoff2;
        g.y1 = p.yoff2;
        // Texels to 0..1: in a 512 atlas, a glyph starting at texel 128 gets 0.25.
        g.u0 = p.x0 * inverse;
        g.v0 = p.y0 * inverse;
        g.u1 = p.x1 * inverse;
        g.v1 = p.y1 * inverse;
        g.advance = p.xadvance;
        g.glyphIndex = stbtt_FindGlyphIndex(&font->info, static_cast<int>(codepoints[i]));
        codepoints_.push_back(codepoints[i]);
        glyphs_.push_back(g);
    }

    pixels_ = std::move(pixels);
    font_ = std::move(font);
    size_ = atlasSize;
    bakedHeight_ = bakedPixelHeight;
    ascent_ = static_cast<float>(ascent) * font_->scale;
    // The font gives descent as a negative number below the baseline; the sign is turned to make
    // it a positive distance.
    descent_ = static_cast<float>(-descent) * font_->scale;
    lineGap_ = static_cast<float>(gap) * font_->scale;
    // Cleared before the look-up because the old pointer referred to glyphs that are gone. The new
    // one points into glyphs_, so that vector must not change until the next load.
    fallback_ = nullptr;
    fallback_ = glyph('?');
    return true;
}

// Binary search over codepoints_; the position found is also the index into glyphs_. The returned
// pointer is good until the next successful load.
const Glyph* FontAtlas::glyph(uint32_t codepoint) const {
    const auto it = std::lower_bound(codepoints_.begin(), codepoints_.end(), codepoint);
    if (it != codepoints_.end() && *it == codepoint) return &glyphs_[static_cast<size_t>(it - codepoints_.begin())];
    return fallback_;
}

float FontAtlas::kerning(const Glyph& left, const Glyph& right) const {
    if (!font_) return 0.0f;
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&font_->info, left.glyphIndex, right.glyphIndex)) * font_->scale;
}

}  // namespace sl
