// One mesh in GPU buffers: positions and normals interleaved, 32-bit indices, and a vertex array that the
// mesh pass also points at its per-instance data. Internal to render/.
#pragma once

#include "engine/render_model/mesh_library.h"
#include "render/gl.h"

namespace sl {

struct GpuMesh {
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizei indexCount = 0;
    float boundingRadius = 0.0f;
    uint32_t revision = 0;

    void upload(const MeshData& mesh);
    void release();
};

}  // namespace sl
