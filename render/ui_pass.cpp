// UiPass: builds quads for every UI item, then draws the batches with premultiplied-free alpha blending.
#include "render/ui_pass.h"

#include <algorithm>
#include <vector>

#include "render/font_atlas.h"
#include "render/image_cache.h"
#include "render/shader_sources.h"

namespace sl {
namespace {

// Sent as a float in params[0] of every vertex, so quads of different modes can share one draw
// call. Renumbering a mode means changing the shader with it.
constexpr float kSolid = 0, kGlyph = 1, kImage = 2, kCircle = 3, kRing = 4, kRoundedRect = 5;  // the shader's modes

// The font atlas and its mipmap chain, each level a 2x2 box average of the one above, made here rather
// than by glGenerateMipmap: software drivers take about a tenth of a second over it at start-up.
void uploadWithMipmaps(const uint8_t* pixels, int width, int height) {
    // The rows are tightly packed, one byte a pixel, so the caller must have set
    // GL_UNPACK_ALIGNMENT to 1. With GL's default of 4, a row 5 pixels wide would be read as 8
    // bytes.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    // `above` holds the level uploaded last and `below` the one being built; they swap after each
    // round, so two buffers serve the whole chain.
    std::vector<uint8_t> above(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height)), below;
    int level = 0;
    // Halves down to 1x1: a 4x2 atlas gives 2x1, then 1x1, and level ends at 2. A 1x1 input skips
    // the loop and keeps level 0 alone.
    while (width > 1 || height > 1) {
        const int w = std::max(1, width / 2), h = std::max(1, height / 2);
        below.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The clamps matter once one side has shrunk to 1: with width 1, x0 and x1 are
                // both 0 and the column counts twice. An odd side above 1 loses its last column or
                // row: 5 wide becomes 2, read from columns 0 to 3.
                const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
                const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
                const auto at = [&](int px, int py) { return static_cast<int>(above[static_cast<size_t>(py) * width + px]); };
                // The + 2 rounds to nearest instead of down: texels 0, 0, 1, 1 give (2 + 2) / 4 =
                // 1, not 0.
                below[static_cast<size_t>(y) * w + x] =
                    static_cast<uint8_t>((at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1) + 2) / 4);
            }
        glTexImage2D(GL_TEXTURE_2D, ++level, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, below.data());
        above.swap(below);
        width = w;
        height = h;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
}

}  // namespace

// Needs a current GL context. Returns false only when the shader program fails to build, before
// any buffer or texture is made here. The font is kept by pointer and must outlive the pass's
// drawing; null is allowed, and addText() then draws nothing.
bool UiPass::initialize(bool gles, const FontAtlas* font, std::string* error) {
    if (!program_.build("ui", shaders::kUiVertex, shaders::kUiFragment, gles, error)) return false;
    font_ = font;
    screen_ = program_.uniform("uScreen");
    fontSampler_ = program_.uniform("uFont");
    imageSampler_ = program_.uniform("uImage");

    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // glVertexAttribPointer captures the buffer bound to GL_ARRAY_BUFFER at the time of the call,
    // so vertexBuffer_ has to be bound before this runs. The offset is in bytes from the start of
    // a Vertex.
    const auto attribute = [](GLuint location, GLint size, size_t offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offset));
    };
    attribute(0, 2, offsetof(Vertex, position));
    attribute(1, 2, offsetof(Vertex, uv));
    attribute(2, 2, offsetof(Vertex, local));
    attribute(3, 4, offsetof(Vertex, color));
    attribute(4, 4, offsetof(Vertex, params));
    attribute(5, 4, offsetof(Vertex, extra));
    // The index buffer binding is stored in the vertex array, so it is made while that is still
    // bound. draw() relies on this: it binds the vertex array and uploads indices without binding
    // indexBuffer_ itself.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBindVertexArray(0);

    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    if (font && !font->pixels().empty()) {
        uploadWithMipmaps(font->pixels().data(), font->width(), font->height());
    } else {
        // Without an atlas a single zero texel keeps the font sampler on a complete texture.
        const uint8_t empty = 0;
        uploadWithMipmaps(&empty, 1, 1);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

// vertexArray_ stands for all five objects, since they are created together. The handles are
// zeroed, so a second call deletes nothing.
void UiPass::release() {
    if (vertexArray_ != 0) {
        glDeleteVertexArrays(1, &vertexArray_);
        glDeleteBuffers(1, &vertexBuffer_);
        glDeleteBuffers(1, &indexBuffer_);
        glDeleteTextures(1, &fontTexture_);
        glDeleteTextures(1, &whiteTexture_);
    }
    vertexArray_ = vertexBuffer_ = indexBuffer_ = fontTexture_ = whiteTexture_ = 0;
}

// Makes the last batch fit for a quad that needs this image, where 0 means any batch will do. For
// a solid rect, image A, a text and image B, the first batch opens with image 0, adopts A, takes
// the text too, and only B starts a second batch at index 18 if the text has one glyph.
void UiPass::useImage(GLuint image) {
    if (batches_.empty()) batches_.push_back({static_cast<uint32_t>(indices_.size()), 0, 0});
    Batch& current = batches_.back();
    if (image == 0 || current.image == image) return;
    if (current.image == 0) {
        current.image = image;  // nothing in this batch needed an image yet
        return;
    }
    batches_.push_back({static_cast<uint32_t>(indices_.size()), 0, image});
}

void UiPass::addQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                     const glm::vec4& color, float mode, const UiRect* rect) {
    const auto base = static_cast<uint32_t>(vertices_.size());
    // The defaults serve glyphs, which have no rect: fill method 0 and a full amount of 1.
    float params[4] = {mode, 0.0f, 1.0f, 0.0f};
    // `local` only runs from 0 to 1, so the size in pixels travels separately.
    float extra[4] = {0.0f, x1 - x0, y1 - y0, 0.0f};
    if (rect) {
        params[1] = static_cast<float>(rect->fill);
        params[2] = std::clamp(rect->fillAmount, 0.0f, 1.0f);
        params[3] = rect->shapeParam;
        extra[0] = static_cast<float>(rect->fillOrigin);
    }
    // Clockwise on screen from x0, y0. The last two numbers are the local coordinates, and they
    // also pick which end of the u and v ranges a corner gets.
    const float corners[4][4] = {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}};
    for (const auto& c : corners) {
        Vertex v{};
        v.position[0] = c[0];
        v.position[1] = c[1];
        v.uv[0] = c[2] > 0.5f ? u1 : u0;
        v.uv[1] = c[3] > 0.5f ? v1 : v0;
        v.local[0] = c[2];
        v.local[1] = c[3];
        v.color[0] = color.r;
        v.color[1] = color.g;
        v.color[2] = color.b;
        v.color[3] = color.a;
        std::copy(params, params + 4, v.params);
        std::copy(extra, extra + 4, v.extra);
        vertices_.push_back(v);
    }
    // Two triangles sharing the diagonal from corner 0 to corner 2: with base 4 the indices are 4,
    // 5, 6 and 4, 6, 7.
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    // There must be a batch already, so callers go through useImage() first.
    batches_.back().indexCount += 6;
}

// Rects that would show nothing leave before useImage(), so they cannot split a batch.
void UiPass::addRect(const UiRect& rect, GLuint image) {
    if (rect.rect.width <= 0.0f || rect.rect.height <= 0.0f || rect.color.a <= 0.0f) return;
    if (rect.fill != FillMethod::None && rect.fillAmount <= 0.0f) return;
    float mode = kSolid;
    switch (rect.shape) {
        case UiShape::Solid: mode = kSolid; break;
        // An image whose texture is 0 is drawn as a plain rect in its own colour.
        case UiShape::Image: mode = image != 0 ? kImage : kSolid; break;
        case UiShape::Circle: mode = kCircle; break;
        case UiShape::Ring: mode = kRing; break;
        case UiShape::RoundedRect: mode = kRoundedRect; break;
    }
    useImage(mode == kImage ? image : 0);
    const PixelRect& r = rect.rect;
    addQuad(r.x, r.y, r.x + r.width, r.y + r.height, 0, 0, 1, 1, rect.color, mode, &rect);
}

void UiPass::addText(std::string_view text, const UiText& style) {
    if (!font_ || style.color.a <= 0.0f) return;
    glyphs_.clear();
    layout_.layout(*font_, text, style, glyphs_);
    useImage(0);
    for (const GlyphQuad& g : glyphs_) addQuad(g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1, style.color, kGlyph, nullptr);
}

// Rebuilds all vertices, indices and batches from the frame, then uploads them once and issues one
// draw per batch. Depth plays no part: later items cover earlier ones purely by their place in
// uiOrder, so the batches must be drawn in sequence.
void UiPass::draw(const RenderFrame& frame, ScreenSize screen, ImageCache& images, RenderStats& stats) {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    for (const UiItemRef& item : frame.uiOrder) {
        if (item.kind == UiItemKind::Rect) {
            if (item.index >= frame.uiRects.size()) continue;
            const UiRect& rect = frame.uiRects[item.index];
            const GLuint image = rect.shape == UiShape::Image ? images.texture(frame.imageName(rect.image)) : 0;
            addRect(rect, image);
        } else {
            if (item.index >= frame.uiTexts.size()) continue;
            const UiText& text = frame.uiTexts[item.index];
            addText(frame.textOf(text), text);
        }
        // Counts items with a valid index, including those addRect() or addText() then leaves out.
        ++stats.uiItems;
    }
    if (indices_.empty()) return;

    program_.use();
    glUniform2f(screen_, static_cast<float>(screen.width), static_cast<float>(screen.height));
    glUniform1i(fontSampler_, 0);
    glUniform1i(imageSampler_, 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(uint32_t)), indices_.data(),
                 GL_STREAM_DRAW);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage builds up in the target: 0.5 over 0.5 gives 0.5 +
    // 0.5 * 0.5 = 0.75, where GL_SRC_ALPHA would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const Batch& batch : batches_) {
        if (batch.indexCount == 0) continue;
        glActiveTexture(GL_TEXTURE1);
        // A batch that never needed an image still gets a complete texture on unit 1.
        glBindTexture(GL_TEXTURE_2D, batch.image != 0 ? batch.image : whiteTexture_);
        // With an index buffer bound, the pointer argument is a byte offset: firstIndex 18 becomes
        // 72.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<size_t>(batch.firstIndex) * sizeof(uint32_t)));
        ++stats.drawCalls;
    }
    // Depth writes must come back on, because glDepthMask also governs glClear: left off, a later
    // depth clear would do nothing.
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

}  // namespace sl
