// Simple meshes by id for MeshInstance::meshId: positions, normals and triangle indices, as plain data.
// Depends on: glm. The renderer uploads a mesh the first time it sees its id and again when its revision
// changes; ids start at 1 and are never reused.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace sl {

struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;  // one per position
    std::vector<uint32_t> indices;   // triangles
};

class MeshLibrary {
public:
    uint32_t add(MeshData mesh);
    // Replaces a mesh's data and bumps its revision; an unknown id does nothing and returns false.
    bool replace(uint32_t id, MeshData mesh);
    const MeshData* find(uint32_t id) const;
    uint32_t revision(uint32_t id) const;  // 0 for an unknown id
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        MeshData data;
        uint32_t revision = 1;
    };
    std::vector<Entry> entries_;  // id n is entries_[n - 1]
};

}  // namespace sl
