// GpuMesh: interleaved position and normal, attribute locations 0 and 1 of the mesh shader.
#include "render/gpu_mesh.h"

#include <vector>

#include "engine/render_model/primitive_meshes.h"

namespace sl {

// Copies a mesh into GL buffers and records their layout in a vertex array, ready for indexed
// drawing. The GL objects are made on the first upload and refilled on later ones, so the vertex
// array keeps its name and any further attributes set on it. release() deletes them and returns to
// the state in which upload() creates them afresh.
void GpuMesh::upload(const MeshData& mesh) {
    if (vertexArray == 0) {
        glGenVertexArrays(1, &vertexArray);
        glGenBuffers(1, &vertexBuffer);
        glGenBuffers(1, &indexBuffer);
    }
    std::vector<float> interleaved;
    interleaved.reserve(mesh.positions.size() * 6);
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const glm::vec3& p = mesh.positions[i];
        // A mesh with fewer normals than positions gets straight up for the rest, so each vertex
        // still fills six floats.
        const glm::vec3 n = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 1, 0);
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    // The stride is 24 bytes, and the normal begins after the three position floats, at byte 12.
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    // The index buffer binding is stored in the bound vertex array, so this must come before the
    // array is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    indexCount = static_cast<GLsizei>(mesh.indices.size());
    boundingRadius = meshBoundingRadius(mesh);
}

void GpuMesh::release() {
    if (vertexArray != 0) {
        glDeleteVertexArrays(1, &vertexArray);
        glDeleteBuffers(1, &vertexBuffer);
        glDeleteBuffers(1, &indexBuffer);
    }
    // Zeroed names make a second release() do nothing.
    vertexArray = vertexBuffer = indexBuffer = 0;
    indexCount = 0;
}

}  // namespace sl
