// A triangle-mesh collider, for level geometry: vertices in the object's own units and three indices per
// triangle, wound counter-clockwise seen from the side rays should hit (rays from behind pass through).
// On a body it rides along but adds no mass.
// Depends on: collider.h.
//
// Document fields: "isTrigger", "vertices" ([[x, y, z], ...]), "triangles" ([i0, i1, i2, ...]).
// Code that changes the triangles at run time goes through setMesh(), so the change is noticed.
#pragma once

#include <vector>

#include "engine/physics/collider.h"

namespace sl {

class MeshCollider : public Collider {
    SL_COMPONENT(MeshCollider, Collider)

public:
    MeshCollider() = default;
    MeshCollider(const MeshCollider& other);

    std::vector<glm::vec3> vertices;
    std::vector<int> triangles;

    void setMesh(std::vector<glm::vec3> newVertices, std::vector<int> newTriangles);
    ShapeDesc shapeFor(glm::vec3 scale) const override;

protected:
    bool shapeFieldsChanged() const override { return revision_ != pushedRevision_; }
    void rememberShapeFields() override { pushedRevision_ = revision_; }

private:
    uint32_t revision_ = 1;
    uint32_t pushedRevision_ = 0;
    // The scaled copy the last shape points into; the physics world copies it in turn.
    mutable std::vector<glm::vec3> scaled_;
    mutable std::vector<uint32_t> indices_;
};

}  // namespace sl
