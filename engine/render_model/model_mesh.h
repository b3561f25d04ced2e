// A model's mesh as plain data for the renderer: one glTF primitive with its vertex streams, its material
// and, for a skinned mesh, the joint indices and weights of each vertex. The model loader owns these for
// the life of the process (models are cached by name), so a frame may point at them.
// Textures stay encoded (PNG or JPEG bytes): only the renderer decodes them, so headless runs never do.
// Depends on: glm only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace sl {

struct ModelTexture {
    std::string name;
    std::vector<uint8_t> encoded;  // the image file's bytes
};

struct ModelMaterial {
    std::string name;
    glm::vec4 baseColor{1.0f};
    glm::vec3 emission{0.0f};
    const ModelTexture* baseColorTexture = nullptr;  // multiplies the base colour; null: none
    bool unlit = false;
};

struct ModelMesh {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;    // one per position
    std::vector<glm::vec4> colors;     // one per position, or empty (white)
    std::vector<glm::vec2> uvs;        // one per position, or empty
    std::vector<glm::vec4> joints;     // skin joint indices (whole numbers), or empty for a rigid mesh
    std::vector<glm::vec4> weights;    // matching weights
    std::vector<uint32_t> indices;     // triangles
    ModelMaterial material;
    glm::vec3 boundsCentre{0.0f};      // of the rest pose, in the mesh's space
    float boundsRadius = 0.0f;
    uint64_t id = 0;                   // unique in the process: the renderer's key for its GPU copy
};

// One model mesh in a frame: where it is, its tint and, for a skinned mesh, its joint matrices (in
// RenderFrame::jointMatrices, each taking a rest-pose vertex to world space: the model's pose included, so
// the vertex shader does one matrix product per vertex).
struct ModelDraw {
    glm::mat4 world{1.0f};
    const ModelMesh* mesh = nullptr;
    glm::vec4 tint{1.0f};
    uint32_t firstJoint = 0;
    uint32_t jointCount = 0;  // 0: a rigid mesh
    float boundsRadius = 0.0f;  // in world units, around world * boundsCentre (a skinned pose may reach further)
    uint8_t layer = 0;
    bool lit = true;
};

}  // namespace sl
