// Smooths the 3D view's edges after it is drawn, for contexts without multisampling (or that refuse it):
// the view is drawn into an offscreen colour texture, then one full-screen pass finds the pixels on a
// contrast edge and blends them along it, the way a multisampled edge would be covered in part. The
// overlays and the UI are drawn afterwards over the result, so their text stays sharp.
// Internal to render/. Needs a current GL context.
#pragma once

#include <string>

#include "render/gl.h"
#include "render/render_stats.h"
#include "render/shader_program.h"

namespace sl {

class EdgeSmoothingPass {
public:
    bool initialize(bool gles, std::string* error);
    void release();
    // (Re)makes the offscreen colour and depth target for the screen; false when the context cannot give
    // one (the renderer then draws straight to the screen, unsmoothed).
    bool ensure(int width, int height);
    void bind() const;
    // Draws the smoothed view into the default framebuffer and binds that. Only the pixels inside the
    // rectangle (GL's coordinates, rows from the bottom) are worked out; the rest is copied as it is.
    void resolve(int x, int y, int width, int height, RenderStats& stats) const;

private:
    void releaseTarget();

    ShaderProgram program_;
    GLint source_ = -1, texel_ = -1;
    GLuint emptyVertexArray_ = 0;
    GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
    bool failed_ = false;
};

}  // namespace sl
