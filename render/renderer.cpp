// Renderer: owns the passes and runs them in order for each frame.
#include "render/renderer.h"

#include <algorithm>
#include <future>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <vector>

#include <glm/geometric.hpp>

#include "render/camera_pass_context.h"
#include "render/edge_smoothing_pass.h"
#include "render/font_atlas.h"
#include "render/gl.h"
#include "render/image_cache.h"
#include "render/line_pass.h"
#include "render/mesh_pass.h"
#include "render/model_pass.h"
#include "render/multisample_target.h"
#include "render/particle_pass.h"
#include "render/render_log.h"
#include "render/screen_overlay_pass.h"
#include "render/shadow_caster_cache.h"
#include "render/shadow_map.h"
#include "render/shadow_view.h"
#include "render/sky_pass.h"
#include "render/text_layout.h"
#include "render/ui_pass.h"

namespace sl {
namespace {

constexpr float kSkyAmbientShare = 1.0f;
constexpr float kGroundAmbientShare = 0.5f;
constexpr float kDarkSceneBrightness = 0.8f;
// The share of the depth range an overlaid camera (the rifle) drawn before the world takes: the world keeps
// 63/64 of the 24-bit depth's steps, far more than its near and far planes can tell apart.
constexpr float kOverlayDepthShare = 1.0f / 64.0f;  // a night's moon and ambient come to about 0.5, a day's to 2

}  // namespace

struct Renderer::Impl {
    bool ready = false;
    bool developerOverlay = false;
    bool gles = false;
    bool worldPassesBuilt = false;  // the 3-D passes' programs (see RendererOptions::worldPassesLater)
    FontAtlas font;
    std::future<std::string> fontBaking;  // "" when the bake ahead succeeded, else why not
    ImageCache images;
    MeshPass meshes;
    ModelPass models;
    SkyPass sky;
    LinePass lines;
    ParticlePass particles;
    ScreenOverlayPass overlays;
    UiPass ui;
    ShadowMap shadowMap;      // the map a frame samples: the cache's copy with the moving casters drawn over it
    ShadowMap stillShadows;   // the still casters' depth, drawn again only when the cache says so
    ShadowCasterCache shadowCache;
    std::vector<ShadowCaster> shadowCasters;
    MultisampleTarget multisample;
    EdgeSmoothingPass edgeSmoothing;
    bool multisamplingAllowed = true;
    bool multisampling = false;   // this frame's 3D view draws into `multisample`
    bool postSmoothing = false;   // this frame's 3D view draws into `edgeSmoothing`'s target
    // When the scope's opaque mask hides all but its circle, the 3D view is drawn only in the circle's
    // square (GL's coordinates): the pixels outside it would be shaded for nothing.
    bool scopeClip = false;
    int scopeX = 0, scopeY = 0, scopeWidth = 0, scopeHeight = 0;
    RenderQuality quality = RenderQuality::Low;
    QualityProfile profile = qualityProfile(RenderQuality::Low);
    std::vector<std::pair<float, uint32_t>> lightOrder;
    TextLayout measureLayout;
    RenderStats stats;
    std::vector<uint32_t> cameraOrder;
    RenderFrame overlayFrame;
    char overlayText[160] = {};
    double smoothedFrameMs = 0.0;
    std::chrono::steady_clock::time_point lastDraw{};

    struct CameraRect {
        int x = 0, y = 0, width = 0, height = 0;  // GL's pixels, rows from the bottom
    };
    static CameraRect cameraRect(const CameraView& camera, ScreenSize screen);
    // Whether `overlay`, drawn right after `world`, only clears the depth over the same pixels (the rifle's
    // camera over the world's): it can then be drawn first (see drawCamera).
    static bool drawsFirst(const CameraView& world, const CameraView& overlay, ScreenSize screen);
    CameraPassContext passContext(const RenderFrame& frame, const CameraView& camera, int width, int height);
    void setDepthRange(float nearest, float farthest) const;
    // `overlay`: a camera to draw with this one, as drawsFirst allows; null: none.
    void drawCamera(const RenderFrame& frame, const CameraView& camera, ScreenSize screen, const CameraView* overlay);
    bool buildWorldPasses(std::string* error);
    // Whether a frame asks the 3-D passes for anything beyond its cameras' clears.
    static bool needsWorldPasses(const RenderFrame& frame);
    void bindTarget() const {
        if (multisampling) multisample.bind();
        else if (postSmoothing) edgeSmoothing.bind();
        else glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    void drawShadows(const RenderFrame& frame, const CameraView& camera, CameraPassContext& context);
    void choosePointLights(const RenderFrame& frame, CameraPassContext& context);
    void drawDeveloperOverlay(ScreenSize screen);
};

static std::array<glm::vec4, 6> frustumPlanes(const glm::mat4& m) {
    const auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    std::array<glm::vec4, 6> planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                                       row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    for (glm::vec4& plane : planes) {
        const float length = glm::length(glm::vec3(plane));
        if (length > 0.0f) plane /= length;
    }
    return planes;
}

Renderer::Impl::CameraRect Renderer::Impl::cameraRect(const CameraView& camera, ScreenSize screen) {
    const PixelRect rect = cameraPixelRect(camera, screen);
    CameraRect r;
    r.x = static_cast<int>(std::lround(rect.x));
    r.width = static_cast<int>(std::lround(rect.x + rect.width)) - r.x;
    const int top = static_cast<int>(std::lround(rect.y));
    r.height = static_cast<int>(std::lround(rect.y + rect.height)) - top;
    r.y = screen.height - (top + r.height);  // GL counts rows from the bottom
    return r;
}

bool Renderer::Impl::drawsFirst(const CameraView& world, const CameraView& overlay, ScreenSize screen) {
    if (world.clear != CameraClear::Sky && world.clear != CameraClear::SolidColor) return false;
    if (overlay.clear != CameraClear::DepthOnly) return false;
    const CameraRect a = cameraRect(world, screen), b = cameraRect(overlay, screen);
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

void Renderer::Impl::setDepthRange(float nearest, float farthest) const {
#if defined(__EMSCRIPTEN__)
    glDepthRangef(nearest, farthest);  // WebGL 2 has the float form only
#else
    // Desktop GL 3.3 has the float form only from 4.1 on (or with an extension); GLES has only it.
    if (gles) glDepthRangef(nearest, farthest);
    else glDepthRange(nearest, farthest);
#endif
}

CameraPassContext Renderer::Impl::passContext(const RenderFrame& frame, const CameraView& camera, int width, int height) {
    CameraPassContext context;
    context.view = cameraViewMatrix(camera);
    context.projection = cameraProjectionMatrix(camera, static_cast<float>(width) / static_cast<float>(height));
    context.viewProjection = context.projection * context.view;
    context.position = camera.position;
    context.forward = camera.rotation * glm::vec3(0, 0, 1);
    context.cullingMask = camera.cullingMask;
    context.focalPixels = static_cast<float>(height) * 0.5f / std::tan(glm::radians(std::clamp(camera.verticalFovDegrees, 0.01f, 179.0f)) * 0.5f);
    context.frustumPlanes = frustumPlanes(context.viewProjection);
    const float lightLength = glm::length(frame.light.direction);
    context.toLight = lightLength > 0.0f ? -frame.light.direction / lightLength : glm::vec3(0, 1, 0);
    context.lightColor = frame.light.enabled ? frame.light.color * frame.light.intensity : glm::vec3(0.0f);
    // The world's ambient colour split into the hemisphere's sky and ground halves: faces turned away from
    // the sun keep their shape, and the sun's shadows stay visible beside the lit ground.
    context.ambient = frame.ambient * kSkyAmbientShare;
    context.groundAmbient = frame.ambient * kGroundAmbientShare;
    context.fogColor = frame.fog.color;
    context.fog = {frame.fog.start, 1.0f / std::max(frame.fog.end - frame.fog.start, 1e-3f), frame.fog.enabled ? 1.0f : 0.0f};
    context.drawDistance = profile.drawDistance;
    context.trilinearTextures = profile.trilinearTextures;
    choosePointLights(frame, context);
    return context;
}

void Renderer::Impl::drawCamera(const RenderFrame& frame, const CameraView& camera, ScreenSize screen, const CameraView* overlay) {
    const CameraRect r = cameraRect(camera, screen);
    const int x = r.x, y = r.y, width = r.width, height = r.height;
    if (width <= 0 || height <= 0) return;
    int clipX = x, clipY = y, clipWidth = width, clipHeight = height;
    if (scopeClip) {
        clipX = std::max(x, scopeX);
        clipY = std::max(y, scopeY);
        clipWidth = std::min(x + width, scopeX + scopeWidth) - clipX;
        clipHeight = std::min(y + height, scopeY + scopeHeight) - clipY;
        if (clipWidth <= 0 || clipHeight <= 0) return;
    }

    CameraPassContext context = passContext(frame, camera, width, height);
    // Shadows for the views of the world (those clearing to sky or colour), not for overlaid cameras such
    // as the rifle's.
    const bool worldView = camera.clear == CameraClear::Sky || camera.clear == CameraClear::SolidColor;
    if (worldPassesBuilt && worldView && frame.light.enabled && profile.shadowMapSize > 0) drawShadows(frame, camera, context);

    bindTarget();
    glViewport(x, y, width, height);
    glScissor(clipX, clipY, clipWidth, clipHeight);
    glEnable(GL_SCISSOR_TEST);

    glDepthMask(GL_TRUE);
    // Depth is cleared with the stencil beside it (unused, but sharing its words): a depth-only clear would
    // have to keep each pixel's stencil bits, which a software rasteriser does a word at a time instead of
    // filling whole tiles.
    glStencilMask(0xFF);
    constexpr GLbitfield kDepth = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    switch (camera.clear) {
        case CameraClear::Sky: glClear(kDepth); break;  // the sky fills in after the opaque meshes
        case CameraClear::SolidColor:
            glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b, camera.backgroundColor.a);
            glClear(GL_COLOR_BUFFER_BIT | kDepth);
            break;
        case CameraClear::DepthOnly: glClear(kDepth); break;
        case CameraClear::Nothing: break;
    }
    if (!worldPassesBuilt) {  // a frame of clears only (a splash before the world's programs are built)
        ++stats.cameras;
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    CameraPassContext overlayContext;
    if (overlay) {
        // The overlaid camera (the rifle) draws its opaque meshes first, into the nearest sliver of the
        // depth range, and the world behind it into the rest: the world's pixels the rifle covers then fail
        // the depth test before they are shaded. What it blends goes on last, over both, as before.
        overlayContext = passContext(frame, *overlay, width, height);
        setDepthRange(0.0f, kOverlayDepthShare);
        meshes.drawOpaque(frame, overlayContext, stats);
        models.draw(frame, overlayContext, stats);
        setDepthRange(kOverlayDepthShare, 1.0f);
    }
    meshes.drawOpaque(frame, context, stats);
    models.draw(frame, context, stats);
    if (camera.clear == CameraClear::Sky) sky.draw(frame.sky, context, stats);
    meshes.drawBlended(frame, context, stats);
    lines.draw(frame, context, stats);
    particles.draw(frame, context, stats);
    ++stats.cameras;
    if (overlay) {
        setDepthRange(0.0f, kOverlayDepthShare);
        RenderStats counted;  // its instances were counted when its opaque ones were drawn
        meshes.collect(frame, overlayContext, counted);
        meshes.drawBlended(frame, overlayContext, stats);
        lines.draw(frame, overlayContext, stats);
        particles.draw(frame, overlayContext, stats);
        setDepthRange(0.0f, 1.0f);
        ++stats.cameras;
    }
    glDisable(GL_SCISSOR_TEST);
}

bool Renderer::Impl::needsWorldPasses(const RenderFrame& frame) {
    if (frame.scope.enabled || !frame.damageMarks.empty()) return true;
    if (frame.cameras.empty()) return false;
    if (!frame.meshes.empty() || !frame.models.empty() || !frame.lines.empty() || !frame.particles.empty()) return true;
    return std::any_of(frame.cameras.begin(), frame.cameras.end(), [](const CameraView& c) { return c.clear == CameraClear::Sky; });
}

void Renderer::Impl::drawShadows(const RenderFrame& frame, const CameraView& camera, CameraPassContext& context) {
    if (!shadowMap.ensure(profile.shadowMapSize) || !stillShadows.ensure(profile.shadowMapSize)) return;
    const ShadowView view = fitShadowView(camera.position, context.forward, camera.verticalFovDegrees, context.toLight,
                                          profile.shadowRadius, profile.shadowMapSize);
    ShadowView casters = view;
    casters.cullingMask = camera.cullingMask;
    casters.minCasterRadius = profile.minCasterRadius;
    shadowCasters.clear();
    meshes.collectShadowCasters(frame, casters, shadowCasters);
    models.collectShadowCasters(frame, casters, shadowCasters);
    const ShadowCacheKey key{view.viewProjection, profile.shadowMapSize, profile.minCasterRadius, camera.cullingMask};
    const bool redraw = shadowCache.plan(key, shadowCasters);
    const bool moving = std::any_of(shadowCasters.begin(), shadowCasters.end(), [](const ShadowCaster& c) { return !c.cached; });

    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    if (redraw) {
        stillShadows.begin();
        meshes.drawShadowCasters(frame, casters, shadowCasters, true, stats);
        models.drawShadowCasters(frame, casters, shadowCasters, true, stats);
        ++stats.shadowCacheRedraws;
    }
    if (moving) {
        // The still casters' depth, and what moves drawn over it.
        shadowMap.beginFrom(stillShadows);
        meshes.drawShadowCasters(frame, casters, shadowCasters, false, stats);
        models.drawShadowCasters(frame, casters, shadowCasters, false, stats);
        stats.shadowMovingCasters += static_cast<int>(
            std::count_if(shadowCasters.begin(), shadowCasters.end(), [](const ShadowCaster& c) { return !c.cached; }));
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    context.shadowMap = moving ? shadowMap.texture() : stillShadows.texture();
    context.shadowMatrix = view.textureMatrix;
    context.shadowRadius = profile.shadowRadius;
    context.shadowNormalOffset = 2.0f * profile.shadowRadius / static_cast<float>(profile.shadowMapSize) * 1.5f;
}

void Renderer::Impl::choosePointLights(const RenderFrame& frame, CameraPassContext& context) {
    lightOrder.clear();
    for (uint32_t i = 0; i < frame.pointLights.size(); ++i) {
        const PointLightView& light = frame.pointLights[i];
        if (light.range <= 0.0f || !context.visible(light.layer) || !context.sphereInFrustum(light.position, light.range)) continue;
        lightOrder.emplace_back(glm::length(light.position - context.position) - light.range, i);
    }
    const size_t count = std::min<size_t>(lightOrder.size(), static_cast<size_t>(std::min(profile.maxPointLights, CameraPassContext::kMaxPointLights)));
    std::partial_sort(lightOrder.begin(), lightOrder.begin() + static_cast<std::ptrdiff_t>(count), lightOrder.end());
    context.pointCount = static_cast<int>(count);
    for (size_t k = 0; k < count; ++k) {
        const PointLightView& light = frame.pointLights[lightOrder[k].second];
        context.pointPositions[k] = glm::vec4(light.position, 1.0f / light.range);
        context.pointColors[k] = light.color;
    }
}

void Renderer::Impl::drawDeveloperOverlay(ScreenSize screen) {
    std::snprintf(overlayText, sizeof(overlayText), "%.2f ms/frame  cpu %.2f ms  draws %d  instances %d  culled %d  cameras %d",
                  smoothedFrameMs, stats.cpuMilliseconds, stats.drawCalls, stats.meshInstances, stats.culledInstances,
                  stats.cameras);
    overlayFrame.clear();
    UiRect background;
    // Below the top row of a HUD, so it covers no score or ammunition text.
    const float top = std::round(static_cast<float>(screen.height) * 0.12f);
    background.rect = {8.0f, top, std::min(760.0f, static_cast<float>(screen.width) - 16.0f), 30.0f};
    background.color = {0.0f, 0.0f, 0.0f, 0.6f};
    background.shape = UiShape::RoundedRect;
    background.shapeParam = 6.0f;
    overlayFrame.addUiRect(background);
    UiText text;
    text.rect = {18.0f, top, background.rect.width - 20.0f, 30.0f};
    text.pixelSize = 18.0f;
    text.color = {0.6f, 1.0f, 0.6f, 1.0f};
    text.alignV = TextAlignV::Middle;
    overlayFrame.addUiText(overlayText, text);
    RenderStats ignored;
    ui.draw(overlayFrame, screen, images, ignored);
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

Renderer::~Renderer() { release(); }

void Renderer::bakeFontAhead(const RendererOptions& options) {
    Impl* r = impl_.get();
    if (r->fontBaking.valid()) r->fontBaking.wait();
    const std::string fontPath = options.fontPath.empty() ? defaultFontPath() : options.fontPath;
    r->fontBaking = std::async(std::launch::async, [r, fontPath] {
        std::string error;
        return r->font.load(fontPath, 64.0f, 1024, &error) ? std::string() : (error.empty() ? "no font" : error);
    });
}

bool Renderer::initialize(const GraphicsInfo& graphics, const RendererOptions& options, std::string* error) {
    release();
    Impl& r = *impl_;
    if (r.fontBaking.valid()) {
        const std::string failed = r.fontBaking.get();
        if (!failed.empty()) {
            if (error) *error = failed;
            return false;
        }
    } else {
        const std::string fontPath = options.fontPath.empty() ? defaultFontPath() : options.fontPath;
        if (!r.font.load(fontPath, 64.0f, 1024, error)) return false;
    }
    r.images.setDirectory(options.imageDirectory);
    r.developerOverlay = options.developerOverlay;
    r.multisamplingAllowed = options.multisampling;
    const bool gles = graphics.gles;
    r.gles = gles;
    if (!r.ui.initialize(gles, &r.font, error)) {
        release();
        return false;
    }
    r.ready = true;
    if (!options.worldPassesLater && !r.buildWorldPasses(error)) {
        release();
        return false;
    }
    return true;
}

bool Renderer::Impl::buildWorldPasses(std::string* error) {
    if (worldPassesBuilt) return true;
    if (!meshes.initialize(gles, error) || !models.initialize(gles, error) || !sky.initialize(gles, error) ||
        !lines.initialize(gles, error) || !particles.initialize(gles, error) || !overlays.initialize(gles, error) ||
        !edgeSmoothing.initialize(gles, error))
        return false;
    worldPassesBuilt = true;
    return true;
}

bool Renderer::prepareWorldPasses(std::string* error) {
    Impl& r = *impl_;
    if (!r.ready) return false;
    if (r.buildWorldPasses(error)) return true;
    release();  // a program that does not build now never will: draw nothing rather than half a frame
    return false;
}

bool Renderer::prepareAhead() {
    Impl& r = *impl_;
    if (!r.ready || !r.worldPassesBuilt) return false;
    return r.meshes.buildVariantAhead() || r.models.buildVariantAhead();
}

bool Renderer::initialized() const { return impl_->ready; }

void Renderer::release() {
    Impl& r = *impl_;
    if (!r.ready) return;
    r.meshes.release();
    r.models.release();
    r.sky.release();
    r.lines.release();
    r.particles.release();
    r.worldPassesBuilt = false;
    r.overlays.release();
    r.ui.release();
    r.images.release();
    r.shadowMap.release();
    r.stillShadows.release();
    r.shadowCache.invalidate();
    r.multisample.release();
    r.edgeSmoothing.release();
    r.ready = false;
}

void Renderer::draw(const RenderFrame& frame, ScreenSize screen) {
    Impl& r = *impl_;
    if (!r.ready || screen.width <= 0 || screen.height <= 0) return;
    const auto start = std::chrono::steady_clock::now();
    if (r.lastDraw.time_since_epoch().count() != 0) {
        const double interval = std::chrono::duration<double, std::milli>(start - r.lastDraw).count();
        r.smoothedFrameMs = r.smoothedFrameMs == 0.0 ? interval : r.smoothedFrameMs * 0.9 + interval * 0.1;
    }
    r.lastDraw = start;
    r.stats = {};

    if (!r.worldPassesBuilt && Impl::needsWorldPasses(frame)) {
        std::string error;
        if (!prepareWorldPasses(&error)) {
            renderLog("render: the 3-D passes did not build: " + error);
            return;
        }
    }
    r.multisampling = r.multisamplingAllowed && r.profile.multisamples > 1 &&
                      r.multisample.ensure(screen.width, screen.height, r.profile.multisamples, r.gles);
    // Without multisampling (missing, refused or not asked for) the post pass smooths the edges where the
    // quality wants them smooth.
    r.postSmoothing = r.worldPassesBuilt && !r.multisampling && r.profile.postSmoothing &&
                      r.edgeSmoothing.ensure(screen.width, screen.height);
    r.stats.multisamples = r.multisampling ? r.multisample.samples() : 0;
    r.stats.smoothedByPass = r.postSmoothing;
    r.scopeClip = frame.scope.enabled && frame.scope.maskColor.a >= 0.999f;
    if (r.scopeClip) {
        // The mask is opaque from just outside the circle's radius (see ScreenOverlayPass::drawScope).
        const float radius = std::max(frame.scope.radiusFraction * static_cast<float>(screen.height), 4.0f) + 2.0f;
        const float centreX = static_cast<float>(screen.width) * 0.5f, centreY = static_cast<float>(screen.height) * 0.5f;
        r.scopeX = std::max(0, static_cast<int>(std::floor(centreX - radius)));
        r.scopeY = std::max(0, static_cast<int>(std::floor(centreY - radius)));
        r.scopeWidth = std::min(screen.width, static_cast<int>(std::ceil(centreX + radius))) - r.scopeX;
        r.scopeHeight = std::min(screen.height, static_cast<int>(std::ceil(centreY + radius))) - r.scopeY;
    }
    r.bindTarget();
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, screen.width, screen.height);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    // Without a camera that fills the whole screen with sky or colour, the screen starts black, so nothing of
    // an earlier frame shows through.
    const bool covered = std::any_of(frame.cameras.begin(), frame.cameras.end(), [](const CameraView& c) {
        const ViewportRect& v = c.viewport;
        return (c.clear == CameraClear::Sky || c.clear == CameraClear::SolidColor) && v.x <= 0.0f && v.y <= 0.0f &&
               v.x + v.width >= 1.0f && v.y + v.height >= 1.0f;
    });
    if (!covered) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glStencilMask(0xFF);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    r.cameraOrder.resize(frame.cameras.size());
    std::iota(r.cameraOrder.begin(), r.cameraOrder.end(), 0u);
    // By depth, ties in the frame's order: an insertion sort, stable and (unlike std::stable_sort, which
    // takes a buffer each call) without allocating, for the handful of cameras a frame has.
    for (size_t i = 1; i < r.cameraOrder.size(); ++i) {
        const uint32_t moving = r.cameraOrder[i];
        size_t j = i;
        while (j > 0 && frame.cameras[moving].depth < frame.cameras[r.cameraOrder[j - 1]].depth) {
            r.cameraOrder[j] = r.cameraOrder[j - 1];
            --j;
        }
        r.cameraOrder[j] = moving;
    }
    for (size_t k = 0; k < r.cameraOrder.size(); ++k) {
        const CameraView& camera = frame.cameras[r.cameraOrder[k]];
        const CameraView* next = k + 1 < r.cameraOrder.size() ? &frame.cameras[r.cameraOrder[k + 1]] : nullptr;
        if (next && r.worldPassesBuilt && Impl::drawsFirst(camera, *next, screen)) {
            r.drawCamera(frame, camera, screen, next);
            ++k;
        } else {
            r.drawCamera(frame, camera, screen, nullptr);
        }
    }

    if (r.multisampling) r.multisample.resolve();
    else if (r.postSmoothing) {
        if (r.scopeClip) r.edgeSmoothing.resolve(r.scopeX, r.scopeY, r.scopeWidth, r.scopeHeight, r.stats);
        else r.edgeSmoothing.resolve(0, 0, screen.width, screen.height, r.stats);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screen.width, screen.height);
    if (frame.scope.enabled) {
        // How brightly the world is lit: the ambient light plus the sun's (or the moon's) light.
        const auto luma = [](glm::vec3 c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; };
        const float brightness = luma(frame.ambient) + (frame.light.enabled ? luma(frame.light.color) * frame.light.intensity : 0.0f);
        r.overlays.drawScope(frame.scope, screen, r.stats, brightness < kDarkSceneBrightness);
    }
    if (r.worldPassesBuilt) r.overlays.drawDamageMarks(frame, screen, r.stats);
    r.ui.draw(frame, screen, r.images, r.stats);
    r.stats.cpuMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (r.developerOverlay) r.drawDeveloperOverlay(screen);
}

void Renderer::finish() {
    if (impl_->ready) glFinish();
}

void Renderer::registerImage(const std::string& name, int width, int height, const uint8_t* rgba) {
    if (impl_->ready) impl_->images.registerImage(name, width, height, rgba);
}

glm::vec2 Renderer::measureText(std::string_view text, float pixelSize, float wrapWidth) {
    return impl_->measureLayout.measure(impl_->font, text, pixelSize, wrapWidth);
}

void Renderer::setQuality(float setting) {
    const RenderQuality quality = qualityFromSetting(setting);
    if (quality == impl_->quality) return;
    impl_->quality = quality;
    impl_->profile = qualityProfile(quality);
}

RenderQuality Renderer::quality() const { return impl_->quality; }

void Renderer::setDeveloperOverlay(bool on) { impl_->developerOverlay = on; }
bool Renderer::developerOverlay() const { return impl_->developerOverlay; }
const RenderStats& Renderer::stats() const { return impl_->stats; }

}  // namespace sl
