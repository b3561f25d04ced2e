// MeshLibrary: an append-only table of meshes.
#include "engine/render_model/mesh_library.h"

#include <utility>

namespace sl {

// Keeps meshes in a vector and names them by one-based ids, so 0 can mean no mesh. Lookups check
// the id's range before subtracting 1.
uint32_t MeshLibrary::add(MeshData mesh) {
    entries_.push_back({std::move(mesh), 1});
    return static_cast<uint32_t>(entries_.size());
}

bool MeshLibrary::replace(uint32_t id, MeshData mesh) {
    if (id == 0 || id > entries_.size()) return false;
    Entry& entry = entries_[id - 1];
    entry.data = std::move(mesh);
    ++entry.revision;
    return true;
}

const MeshData* MeshLibrary::find(uint32_t id) const {
    if (id == 0 || id > entries_.size()) return nullptr;
    // A later add may move the entries and leave this pointer stale, so look it up again by id.
    return &entries_[id - 1].data;
}

uint32_t MeshLibrary::revision(uint32_t id) const {
    if (id == 0 || id > entries_.size()) return 0;
    return entries_[id - 1].revision;
}

}  // namespace sl
