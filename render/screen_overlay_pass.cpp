// ScreenOverlayPass: scope rings, reticle and damage wedges as flat-coloured triangles.
#include "render/screen_overlay_pass.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "render/shader_sources.h"

namespace sl {
namespace {

// Builds full-view effects on the CPU as coloured triangles in pixel coordinates and sends them to
// GL in one alpha-blended draw. drawScope and drawDamageMarks each empty the shared vertices_
// list, fill it through the add helpers and hand it to drawFlat, so no geometry carries over
// between calls. Gradients come from interpolating vertex alpha, which is why curved ramps are
// split into several rings. Later triangles blend over earlier ones, so the order of the add calls
// is the order of the layers. initialize must succeed before either draw.
constexpr int kCircleSegments = 128;
constexpr float kDamageInnerEdge = 0.55f;  // where a damage mark starts to show, in box radius

void blendOn() {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// The depth mask goes back on because glClear obeys it too. The depth test stays off, so a later
// pass that needs it must enable it.
void blendOff() {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// Cubic ease from 0 to 1, flat at both ends. The edges must differ, as their difference is the
// divisor.
float smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

// A shader that does not build returns before any GL object is created. The vertex array keeps the
// buffer and both attribute layouts for drawFlat.
bool ScreenOverlayPass::initialize(bool gles, std::string* error) {
    if (!flat_.build("overlay", shaders::kOverlayVertex, shaders::kOverlayFragment, gles, error)) return false;
    flatScreen_ = flat_.uniform("uScreen");
    glGenVertexArrays(1, &flatVertexArray_);
    glGenBuffers(1, &flatVertexBuffer_);
    glBindVertexArray(flatVertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, flatVertexBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
    return true;
}

// Zeroing the names makes a second call do nothing. The program is not freed here but by the
// destructor of flat_.
void ScreenOverlayPass::release() {
    if (flatVertexArray_ != 0) {
        glDeleteVertexArrays(1, &flatVertexArray_);
        glDeleteBuffers(1, &flatVertexBuffer_);
    }
    flatVertexArray_ = flatVertexBuffer_ = 0;
}

void ScreenOverlayPass::addRing(glm::vec2 centre, float inner, float outer, glm::vec4 innerColor, glm::vec4 outerColor) {
    // Empty or inverted rings are dropped: a scope radius below about 8.3 pixels puts rimEnd
    // inside rimStart, and a radius beyond the corners leaves no outer mask to draw.
    if (outer <= inner) return;
    const auto vertex = [](glm::vec2 p, glm::vec4 c) { return Vertex{{p.x, p.y}, {c.r, c.g, c.b, c.a}}; };
    for (int s = 0; s < kCircleSegments; ++s) {
        const float a0 = glm::two_pi<float>() * static_cast<float>(s) / kCircleSegments;
        const float a1 = glm::two_pi<float>() * static_cast<float>(s + 1) / kCircleSegments;
        const glm::vec2 d0{std::cos(a0), std::sin(a0)}, d1{std::cos(a1), std::sin(a1)};
        const Vertex i0 = vertex(centre + d0 * inner, innerColor), i1 = vertex(centre + d1 * inner, innerColor);
        const Vertex o0 = vertex(centre + d0 * outer, outerColor), o1 = vertex(centre + d1 * outer, outerColor);
        vertices_.insert(vertices_.end(), {i0, o0, o1, i0, o1, i1});
    }
}

void ScreenOverlayPass::addRect(float x0, float y0, float x1, float y1, glm::vec4 c) {
    const Vertex a{{x0, y0}, {c.r, c.g, c.b, c.a}}, b{{x1, y0}, {c.r, c.g, c.b, c.a}};
    const Vertex d{{x0, y1}, {c.r, c.g, c.b, c.a}}, e{{x1, y1}, {c.r, c.g, c.b, c.a}};
    vertices_.insert(vertices_.end(), {a, b, e, a, e, d});
}

void ScreenOverlayPass::drawScope(const ScopeOverlay& scope, ScreenSize screen, RenderStats& stats, bool darkScene) {
    vertices_.clear();
    const glm::vec2 centre{static_cast<float>(screen.width) * 0.5f, static_cast<float>(screen.height) * 0.5f};
    const float radius = std::max(scope.radiusFraction * static_cast<float>(screen.height), 4.0f);
    // The 4 extra pixels make up for the ring's straight sides, which cut inside the true circle
    // by about 0.3 pixel at 1920x1080.
    const float farthest = glm::length(centre) + 4.0f;
    const glm::vec4 mask = scope.maskColor;
    const auto shade = [&](float alpha) { return glm::vec4(mask.r, mask.g, mask.b, mask.a * alpha); };

    // The lens darkens towards its rim (a smooth ramp in a few steps), then a 3-pixel soft edge, then the mask
    // out past the screen's corners.
    const float rimStart = radius * 0.82f, rimEnd = radius - 1.5f;
    const auto rimAlpha = [&](float r) { return 0.45f * smooth(rimStart, radius, r); };
    constexpr int kRimSteps = 6;
    for (int k = 0; k < kRimSteps; ++k) {
        const float r0 = rimStart + (rimEnd - rimStart) * static_cast<float>(k) / kRimSteps;
        const float r1 = rimStart + (rimEnd - rimStart) * static_cast<float>(k + 1) / kRimSteps;
        addRing(centre, r0, r1, shade(rimAlpha(r0)), shade(rimAlpha(r1)));
    }
    // Starts at the alpha where the last rim ring ended, so no step shows between them.
    addRing(centre, rimEnd, radius + 1.5f, shade(rimAlpha(rimEnd)), shade(1.0f));
    addRing(centre, radius + 1.5f, farthest, shade(1.0f), shade(1.0f));

    // Reticle: thin lines through the centre, thicker posts in the outer part.
    const float thin = std::max(scope.reticleWidthPixels, 0.0f) * 0.5f, thick = thin * 3.0f;
    const float inner = radius * 0.62f;
    glm::vec4 reticle = scope.reticleColor;
    const float reticleLuma = 0.3f * reticle.r + 0.59f * reticle.g + 0.11f * reticle.b;
    // A dark reticle over a night street would vanish: it turns light there, keeping its opacity.
    if (darkScene && reticleLuma < 0.5f) reticle = glm::vec4(0.92f, 0.94f, 0.86f, reticle.a);
    if (thin > 0.0f && reticle.a > 0.0f) {
        // `t` lengthens the thin lines and `w` is their half-width. The vertical line is split
        // around the horizontal one, so a translucent colour does not blend twice at the centre.
        const auto cross = [&](float t, float w, glm::vec4 c) {
            addRect(centre.x - inner - t, centre.y - w, centre.x + inner + t, centre.y + w, c);
            addRect(centre.x - w, centre.y - inner - t, centre.x + w, centre.y - w, c);
            addRect(centre.x - w, centre.y + w, centre.x + w, centre.y + inner + t, c);
            // For a 2-pixel reticle, thin is 1 and thick is 3: the posts get half-width 3, and 4
            // in the halo pass, which leaves a one-pixel outline.
            const float post = w + (thick - thin);
            addRect(centre.x - radius, centre.y - post, centre.x - inner, centre.y + post, c);
            addRect(centre.x + inner, centre.y - post, centre.x + radius, centre.y + post, c);
            addRect(centre.x - post, centre.y - radius, centre.x + post, centre.y - inner, c);
            addRect(centre.x - post, centre.y + inner, centre.x + post, centre.y + radius, c);
        };
        // A faint outline of the opposite brightness keeps the lines readable on a bright day wall and on a
        // dark night street alike.
        const float luma = 0.3f * reticle.r + 0.59f * reticle.g + 0.11f * reticle.b;
        const glm::vec4 halo = luma < 0.5f ? glm::vec4(1.0f, 1.0f, 0.92f, 0.7f * reticle.a) : glm::vec4(0.0f, 0.0f, 0.0f, 0.7f * reticle.a);
        // The halo goes first so that the reticle covers its middle.
        cross(1.0f, thin + 1.0f, halo);
        cross(0.0f, thin, reticle);
    }

    drawFlat(screen, stats);
}

void ScreenOverlayPass::addDamageMark(const DamageMark& mark, ScreenSize screen) {
    // The lower limit keeps arc * 0.5 above zero, which smooth() needs as its upper edge.
    const float arc = std::clamp(mark.arcRadians, 0.01f, glm::two_pi<float>());
    const float strength = std::min(mark.alpha, 1.0f) * mark.color.a;
    const glm::vec2 half{static_cast<float>(screen.width) * 0.5f, static_cast<float>(screen.height) * 0.5f};
    // Angles across the wedge, plus the screen's corners inside it so the border is followed exactly.
    angles_.clear();
    constexpr int kAngleSteps = 24;
    for (int k = 0; k <= kAngleSteps; ++k) angles_.push_back(-arc * 0.5f + arc * static_cast<float>(k) / kAngleSteps);
    // The eight angles name each of the four corners twice, a full turn apart.
    for (int corner = 0; corner < 8; ++corner) {
        const float cornerAngle = glm::quarter_pi<float>() * static_cast<float>(2 * corner - 7);  // -7/4 pi .. 7/4 pi
        const float offset = cornerAngle - mark.angleRadians;
        // Brings the offset into half a turn either side of the mark: with the mark at 3.0 and a
        // corner at -3.927, the offset -6.927 becomes -0.644.
        const float wrapped = offset - glm::two_pi<float>() * std::round(offset / glm::two_pi<float>());
        if (std::abs(wrapped) < arc * 0.5f) angles_.push_back(wrapped);
    }
    std::sort(angles_.begin(), angles_.end());
    // Drops exact repeats, such as a corner found twice, which would give wedges of no width.
    angles_.erase(std::unique(angles_.begin(), angles_.end()), angles_.end());

    // Rings in "box radius" (the larger of |x| and |y| in half-screens): 1 is the screen's border.
    constexpr float kRadii[] = {kDamageInnerEdge, 0.65f, 0.75f, 0.85f, 0.93f, 1.0f};
    const auto vertex = [&](float offset, float boxRadius) {
        const float a = mark.angleRadians + offset;
        const glm::vec2 direction{std::sin(a), std::cos(a)};  // 0 = up, clockwise
        // Dividing by the larger component puts the point on a square: at 45 degrees and radius 1
        // it is (1, 1), which lands on the top right corner whatever the aspect ratio.
        const glm::vec2 p = direction * (boxRadius / std::max(std::abs(direction.x), std::abs(direction.y)));
        // Fades inwards from the border and sideways from the wedge's middle; at offset 0 and
        // radius 0.75 the alpha is about 0.42 of the strength.
        const float alpha = strength * smooth(kDamageInnerEdge, 1.0f, boxRadius) * (1.0f - smooth(0.0f, arc * 0.5f, std::abs(offset)));
        return Vertex{{half.x + p.x * half.x, half.y - p.y * half.y}, {mark.color.r, mark.color.g, mark.color.b, alpha}};
    };
    for (size_t i = 0; i + 1 < angles_.size(); ++i) {
        for (size_t j = 0; j + 1 < std::size(kRadii); ++j) {
            const Vertex a = vertex(angles_[i], kRadii[j]), b = vertex(angles_[i + 1], kRadii[j]);
            const Vertex c = vertex(angles_[i + 1], kRadii[j + 1]), d = vertex(angles_[i], kRadii[j + 1]);
            vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
        }
    }
}

void ScreenOverlayPass::drawFlat(ScreenSize screen, RenderStats& stats) {
    // With no visible mark nothing is bound and the draw call is not counted.
    if (vertices_.empty()) return;
    flat_.use();
    glUniform2f(flatScreen_, static_cast<float>(screen.width), static_cast<float>(screen.height));
    glBindVertexArray(flatVertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, flatVertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
    blendOn();
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    blendOff();
    glBindVertexArray(0);
    ++stats.drawCalls;
}

void ScreenOverlayPass::drawDamageMarks(const RenderFrame& frame, ScreenSize screen, RenderStats& stats) {
    vertices_.clear();
    for (const DamageMark& mark : frame.damageMarks) {
        // Visible marks gather in one list and share a single draw call.
        if (mark.alpha > 0.0f && mark.color.a > 0.0f) addDamageMark(mark, screen);
    }
    drawFlat(screen, stats);
}

}  // namespace sl
