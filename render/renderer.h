// Draws a RenderFrame into the current GL context's default framebuffer.
// Order: cameras by depth (each clearing its viewport as told: sky, colour, depth only or nothing; then its
// meshes, lines and particles), then over the whole screen the scope overlay, the damage marks, the UI in its
// listed order, and the developer overlay when switched on.
// Depends on: the render model; GL stays inside the .cpp files. Needs a current GL 3.3 core or GLES 3.0
// context for initialize, draw and release (the destructor releases too, so destroy it before the context).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/render_model/camera_math.h"
#include "engine/render_model/render_frame.h"
#include "render/graphics_info.h"
#include "render/render_quality.h"
#include "render/render_stats.h"

namespace sl {

struct RendererOptions {
    std::string fontPath;        // empty: the system's DejaVu Sans
    std::string imageDirectory;  // where UI image names are looked up as PNG files; empty: registered only
    bool developerOverlay = false;
    // False: never multisample, even where the quality asks for it and the context offers it (a driver that
    // draws it wrongly or too slowly); the post pass then smooths the edges instead.
    bool multisampling = true;
    // Builds only the UI's pass in initialize(); the 3-D passes' programs (edge smoothing with them) and the
    // scope's and damage marks' follow in prepareWorldPasses(), or in the first draw that has a world, a
    // scope or a mark to show. A window's first frame (a splash of text) comes sooner so.
    bool worldPassesLater = false;
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Builds shaders, meshes and the font atlas. False with a reason when a shader does not build or the font
    // cannot be read; the renderer then draws nothing.
    // Bakes the font (options.fontPath) on a thread of its own, so it can run while the window and its GL
    // context are made; initialize() then waits for it instead of baking. No GL is touched.
    void bakeFontAhead(const RendererOptions& options);
    bool initialize(const GraphicsInfo& graphics, const RendererOptions& options, std::string* error);
    bool initialized() const;
    // Builds the passes initialize() left for later (see RendererOptions::worldPassesLater); false (and the renderer
    // released, drawing nothing) with the driver's reason when one does not build.
    bool prepareWorldPasses(std::string* error);
    // Builds one of the lit programs' variants that no draw has needed yet. A window calls it once after
    // each frame from its second on, so they are all there by the end of the splash and no frame of play
    // builds one (a software rasteriser's compile takes tens of milliseconds and allocates). Draws build
    // what they need themselves all the same. False once none is left, or before the 3-D passes are built.
    bool prepareAhead();
    void release();

    void draw(const RenderFrame& frame, ScreenSize screen);
    // Waits until the GL has finished every draw asked for so far (for timing; swaps and reads wait anyway).
    void finish();

    // A UI image by name (RGBA, rows top to bottom); replaces one loaded from a file.
    void registerImage(const std::string& name, int width, int height, const uint8_t* rgba);
    // The size a text would take, in pixels (the same layout the UI draws with).
    glm::vec2 measureText(std::string_view text, float pixelSize, float wrapWidth = 0.0f);

    // The stored "Quality" setting (0..1): shadows, edge smoothing and draw distance (see render_quality.h).
    // Until set, the renderer draws at low quality: no shadows, no smoothing.
    void setQuality(float setting);
    RenderQuality quality() const;

    void setDeveloperOverlay(bool on);
    bool developerOverlay() const;
    const RenderStats& stats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sl
