/*
 * Holds a triangle mesh and hands out scaled shapes of it, counting revisions so changes are
 * noticed.
 */
#include "engine/physics/mesh_collider.h"

namespace sl {

SL_DEFINE_COMPONENT(MeshCollider, Collider) {
    t.field("vertices", &MeshCollider::vertices).field("triangles", &MeshCollider::triangles);
}

MeshCollider::MeshCollider(const MeshCollider& other)
    : Collider(other), vertices(other.vertices), triangles(other.triangles) {}

void MeshCollider::setMesh(std::vector<glm::vec3> newVertices, std::vector<int> newTriangles) {
    vertices = std::move(newVertices);
    triangles = std::move(newTriangles);
    // shapeFieldsChanged() compares this count, not the vectors, so without the bump the old shape
    // would stay.
    ++revision_;
}

ShapeDesc MeshCollider::shapeFor(glm::vec3 scale) const {
    // Refills the buffers that the previously returned shape points into.
    scaled_.clear();
    for (const glm::vec3& v : vertices) scaled_.push_back(v * scale);
    indices_.clear();
    for (int i : triangles) indices_.push_back(i < 0 ? UINT32_MAX : uint32_t(i));  // negatives drop their triangle
    return ShapeDesc::mesh(scaled_, indices_);
}

}  // namespace sl
