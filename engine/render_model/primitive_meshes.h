// The built-in shapes of PrimitiveKind as triangle meshes, generated once (see render_frame.h for sizes).
// Depends on: glm. Triangles wind so that cross(b - a, c - a) points out of the surface; on a left-handed
// screen that reads as clockwise, which the renderer declares as its front face.
#pragma once

#include "engine/render_model/mesh_library.h"
#include "engine/render_model/render_frame.h"

namespace sl {

// How finely the round shapes (sphere, capsule, cylinder) are cut; the renderer picks a level by the shape's
// size on screen, since a distant head needs no more than a few dozen triangles.
enum class MeshDetail : uint8_t { High, Medium, Low };
constexpr int kMeshDetailCount = 3;

// The mesh of a built-in shape; PrimitiveKind::Mesh gives an empty mesh. Flat shapes ignore the detail.
MeshData buildPrimitiveMesh(PrimitiveKind kind, MeshDetail detail = MeshDetail::High);
// The radius of a sphere about the local origin that holds the whole shape.
float primitiveBoundingRadius(PrimitiveKind kind);
float meshBoundingRadius(const MeshData& mesh);
// Makes every triangle wind outwards, judging by its vertices' normals.
void orientTrianglesOutwards(MeshData& mesh);

}  // namespace sl
