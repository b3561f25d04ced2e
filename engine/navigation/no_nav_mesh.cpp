// The backend of a build without Recast and Detour: it never has a mesh, so every agent is off the mesh.
#include "engine/navigation/nav_mesh_backend.h"

namespace sl {
namespace {

class NoNavMesh final : public NavMeshBackend {
public:
    bool bake(const NavGeometry&, const NavBakeSettings&, std::string& error) override {
        error = "this build has no navigation mesh backend";
        return false;
    }
    bool hasMesh() const override { return false; }
    int polygonCount() const override { return 0; }
    bool nearestPoint(glm::vec3, glm::vec3, glm::vec3&) const override { return false; }
    bool findPath(glm::vec3, glm::vec3, std::vector<glm::vec3>& corners) const override {
        corners.clear();
        return false;
    }
};

}  // namespace

std::unique_ptr<NavMeshBackend> makeNavMeshBackend() { return std::make_unique<NoNavMesh>(); }

}  // namespace sl
