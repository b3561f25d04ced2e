// MultisampleTarget: renderbuffers and a blit.
#include "render/multisample_target.h"

#include <algorithm>

namespace sl {

// Keeps an offscreen multisampled framebuffer matched to the requested size and sample count, and
// averages it into the default one. A successful ensure has to come before bind, and resolve
// follows once the view is drawn. An unchanged request returns at once, so asking every frame is
// cheap. A GL name of 0 means the object was not made, which release and resolve both test.
bool MultisampleTarget::ensure(int width, int height, int samples, bool viaTexture) {
    // Compares the count asked for, not the clamped one: with 8 asked and 4 offered, samples_ is 4
    // and would never match, rebuilding on every call. A failed request is remembered too and not
    // retried.
    if (width == width_ && height == height_ && samples == asked_) return !failed_ && framebuffer_ != 0;
    release();
    width_ = width;
    height_ = height;
    asked_ = samples;
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    samples_ = std::min(samples, static_cast<int>(most));
    if (samples_ < 2) {
        failed_ = true;
        return false;
    }
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete && viaTexture) {
        glGenRenderbuffers(1, &resolveColor_);
        glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenFramebuffers(1, &resolveFramebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
        complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // release() clears the size, the count and failed_, so the request is put back afterwards;
    // otherwise the next identical call would build and fail again.
    if (!complete) {
        const int w = width_, h = height_, a = asked_;
        release();
        width_ = w;
        height_ = h;
        asked_ = a;
        failed_ = true;
        return false;
    }
    return true;
}

void MultisampleTarget::release() {
    if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
    if (color_ != 0) glDeleteRenderbuffers(1, &color_);
    if (depth_ != 0) glDeleteRenderbuffers(1, &depth_);
    if (resolveFramebuffer_ != 0) glDeleteFramebuffers(1, &resolveFramebuffer_);
    if (resolveColor_ != 0) glDeleteRenderbuffers(1, &resolveColor_);
    framebuffer_ = color_ = depth_ = resolveFramebuffer_ = resolveColor_ = 0;
    width_ = height_ = samples_ = asked_ = 0;
    failed_ = false;
}

void MultisampleTarget::bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }

void MultisampleTarget::resolve() const {
    // Blits obey the scissor test, so a rectangle left by a camera would crop the copy.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    // With the intermediate copy, this first blit averages the samples and the one below moves
    // finished pixels between single-sampled buffers.
    if (resolveFramebuffer_ != 0) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer_);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFramebuffer_);
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace sl
