// An offscreen multisampled colour and depth target for the 3D view, resolved into the default framebuffer
// before the overlays and the UI (which smooth their own edges) are drawn over it.
// Internal to render/. Needs a current GL context.
#pragma once

#include "render/gl.h"

namespace sl {

class MultisampleTarget {
public:
    // (Re)makes the target for the screen and sample count, clamped to what the context offers; false
    // when it has no multisampling (the renderer then draws straight to the screen).
    // `viaTexture`: resolve through a single-sampled copy first (GLES blits from a multisampled buffer only
    // into one of the very same format, which the default framebuffer need not have).
    bool ensure(int width, int height, int samples, bool viaTexture);
    void release();
    void bind() const;
    // Copies the averaged samples into the default framebuffer and binds that.
    void resolve() const;
    int samples() const { return samples_; }

private:
    GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
    GLuint resolveFramebuffer_ = 0, resolveColor_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0, asked_ = 0;
    bool failed_ = false;
};

}  // namespace sl
