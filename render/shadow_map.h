// The sun's shadow map: a depth texture the passes render the casters into, then sampled with comparison
// (GL_COMPARE_REF_TO_TEXTURE, linear filtering: four texels compared per look-up).
// Internal to render/. Needs a current GL context.
#pragma once

#include "render/gl.h"

namespace sl {

class ShadowMap {
public:
    ~ShadowMap() = default;
    // (Re)makes the texture at `size` texels across; false when the context cannot (the renderer then draws
    // without shadows).
    bool ensure(int size);
    void release();
    // Binds the map as the render target, cleared to the far depth, with the viewport over it.
    void begin();
    // Binds the map as the render target holding a copy of `source`'s depth (the same size), with the
    // viewport over it: a plain copy of the texels, no drawing.
    void beginFrom(const ShadowMap& source);
    GLuint texture() const { return texture_; }
    int size() const { return size_; }

private:
    GLuint framebuffer_ = 0, texture_ = 0;
    int size_ = 0;
    bool failed_ = false;
};

}  // namespace sl
