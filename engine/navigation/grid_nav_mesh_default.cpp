// A build without Recast and Detour walks on the grid backend.
#include "engine/navigation/nav_mesh_backend.h"

namespace sl {

std::unique_ptr<NavMeshBackend> makeNavMeshBackend() { return makeGridNavMesh(); }

}  // namespace sl
