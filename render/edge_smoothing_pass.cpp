// EdgeSmoothingPass: an offscreen target and a full-screen contrast-edge blend.
#include "render/edge_smoothing_pass.h"

namespace sl {
namespace {

// One triangle that covers the whole screen, made from gl_VertexID without any vertex buffer: ids
// 0, 1 and 2 give p = (0,0), (2,0) and (0,2), hence the corners (-1,-1), (3,-1) and (-1,3).
const char* const kVertex = R"(
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Four neighbours fetched unfiltered give the local contrast and the edge's direction; a pixel whose
// contrast is low (most of a frame) keeps its colour after those five fetches. On an edge, two pairs of
// filtered taps along the edge are averaged; the wider pair is kept unless it reaches past the contrast the
// neighbourhood has (then it has crossed into another surface, and the narrow pair stands).
const char* const kFragment = R"(
uniform sampler2D uSource;
uniform vec2 uTexel;  // 1 / the texture's size
layout(location = 0) out vec4 fragColor;
const vec3 kLuma = vec3(0.299, 0.587, 0.114);
const float kEdgeThreshold = 0.125;      // of the brightest neighbour's luma
const float kEdgeThresholdMin = 0.0312;  // darker than this is never an edge
const float kSpanMax = 8.0;              // pixels
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(uSource, 0) - 1;
    vec3 centre = texelFetch(uSource, p, 0).rgb;
    float m = dot(centre, kLuma);
    float n = dot(texelFetch(uSource, min(p + ivec2(0, 1), last), 0).rgb, kLuma);
    float s = dot(texelFetch(uSource, max(p - ivec2(0, 1), ivec2(0)), 0).rgb, kLuma);
    float e = dot(texelFetch(uSource, min(p + ivec2(1, 0), last), 0).rgb, kLuma);
    float w = dot(texelFetch(uSource, max(p - ivec2(1, 0), ivec2(0)), 0).rgb, kLuma);
    float lumaMin = min(m, min(min(n, s), min(e, w)));
    float lumaMax = max(m, max(max(n, s), max(e, w)));
    if (lumaMax - lumaMin < max(kEdgeThresholdMin, lumaMax * kEdgeThreshold)) {
        fragColor = vec4(centre, 1.0);
        return;
    }
    // Across the gradient is along the edge.
    vec2 dir = vec2(-(n - s), e - w);
    float reduce = max((n + s + e + w) * (0.25 / 8.0), 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-kSpanMax), vec2(kSpanMax)) * uTexel;
    vec2 uv = gl_FragCoord.xy * uTexel;
    vec3 narrow = 0.5 * (texture(uSource, uv - dir / 6.0).rgb + texture(uSource, uv + dir / 6.0).rgb);
    vec3 wide = 0.5 * narrow + 0.25 * (texture(uSource, uv - dir * 0.5).rgb + texture(uSource, uv + dir * 0.5).rgb);
    float lumaWide = dot(wide, kLuma);
    fragColor = vec4(lumaWide < lumaMin || lumaWide > lumaMax ? narrow : wide, 1.0);
}
)";

}  // namespace

// Prepares what does not depend on the picture size; ensure() makes the target later. The vertex
// array stays empty, but a core profile refuses to draw without one bound.
bool EdgeSmoothingPass::initialize(bool gles, std::string* error) {
    if (!program_.build("edge smoothing", kVertex, kFragment, gles, error)) return false;
    source_ = program_.uniform("uSource");
    texel_ = program_.uniform("uTexel");
    glGenVertexArrays(1, &emptyVertexArray_);
    return true;
}

// Needs the GL context to be current. Handles are zeroed once deleted, so a second call deletes
// nothing.
void EdgeSmoothingPass::release() {
    releaseTarget();
    if (emptyVertexArray_ != 0) glDeleteVertexArrays(1, &emptyVertexArray_);
    emptyVertexArray_ = 0;
}

// Also forgets the size and the failure flag, so the next ensure() with a real size builds from
// nothing.
void EdgeSmoothingPass::releaseTarget() {
    if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
    if (color_ != 0) glDeleteTextures(1, &color_);
    if (depth_ != 0) glDeleteRenderbuffers(1, &depth_);
    framebuffer_ = color_ = depth_ = 0;
    width_ = height_ = 0;
    failed_ = false;
}

// Makes the target fit the given size and tells whether it can be used; call it before bind() and
// resolve(). At an unchanged size it makes no GL calls and repeats the earlier answer, including a
// failure. At a new size the old target is deleted and another built.
bool EdgeSmoothingPass::ensure(int width, int height) {
    if (width == width_ && height == height_) return !failed_ && framebuffer_ != 0;
    releaseTarget();
    width_ = width;
    height_ = height;
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The shader's taps along an edge fall between pixels and rely on linear filtering. The
    // default minifying filter would also expect mipmaps, which this texture does not have.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps taps near the border from wrapping round to the opposite side of the picture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        releaseTarget();
        // releaseTarget() has just cleared the size and the flag, so they are set after it. In the
        // other order, every later call would build and fail again.
        width_ = width;
        height_ = height;
        failed_ = true;  // not tried again at this size
        return false;
    }
    return true;
}

void EdgeSmoothingPass::bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }

// Draws the target to the window's framebuffer, smoothed inside the given rectangle and copied
// unchanged outside it. It leaves framebuffer 0 bound and the depth test, blending, face culling
// and scissor test off, so later drawing must enable what it needs.
void EdgeSmoothingPass::resolve(int x, int y, int width, int height, RenderStats& stats) const {
    // The scissor test clips blits too, so one left on would cut the copy below.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // For a 1280x720 target, the rectangle 0, 0, 1280, 720 is whole and skips the copy. With 320,
    // 0, 640, 720 the full picture is copied first and only the middle is then drawn over,
    // smoothed.
    const bool whole = x <= 0 && y <= 0 && x + width >= width_ && y + height >= height_;
    if (!whole) glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    if (!whole) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, width, height);
    }
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    program_.use();
    glUniform1i(source_, 0);
    glUniform2f(texel_, 1.0f / static_cast<float>(width_), 1.0f / static_cast<float>(height_));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color_);
    glBindVertexArray(emptyVertexArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Depth clears obey this mask, so leaving it off would make a later clear of the depth buffer
    // do nothing.
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    ++stats.drawCalls;
}

}  // namespace sl
