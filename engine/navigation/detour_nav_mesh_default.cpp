// A build with Recast and Detour walks on them.
#include "engine/navigation/nav_mesh_backend.h"

namespace sl {

std::unique_ptr<NavMeshBackend> makeNavMeshBackend() { return makeDetourNavMesh(); }

}  // namespace sl
