// A navigation mesh baked ahead of time and shipped with a level (assets/navmesh/), so loading the level
// reads the mesh instead of baking it. The file is keyed by a hash of everything the bake reads (the
// triangles and the settings, the agents' area among them): a key that does not match the bake the level
// needs now is a stale file, and the level bakes as before. The file is checked whole (its size and a
// checksum of the mesh) before the mesh is used, so a damaged file also just means a bake.
//
// File layout, little-endian: "SLNAVMSH", the layout version (u32), 0 (u32), the key (u64), the mesh's
// size in bytes (u64), the FNV-1a hash of the mesh (u64), then the mesh as the backend saved it.
// Depends on: nav_mesh_backend.h, the standard library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/navigation/nav_mesh_backend.h"

namespace sl {

// The hash of a bake's input: the same triangles and settings give the same key on every run.
uint64_t navBakeKey(const NavGeometry& geometry, const NavBakeSettings& settings);

struct BakedNavMesh {
    enum class Status { Loaded, Missing, Stale, Damaged };

    static std::vector<uint8_t> encode(uint64_t key, const std::vector<uint8_t>& mesh);
    // `mesh` gets the mesh's bytes when `file` is a whole file for `key`; `why` says what is wrong
    // otherwise.
    static Status decode(const std::vector<uint8_t>& file, uint64_t key, std::vector<uint8_t>& mesh,
                         std::string& why);

    // Reads `path`: Missing when there is no such file.
    static Status read(const std::string& path, uint64_t key, std::vector<uint8_t>& mesh, std::string& why);
    // Writes `path` whole (a temporary file renamed over it); false with `error` set.
    static bool write(const std::string& path, uint64_t key, const std::vector<uint8_t>& mesh, std::string& error);
};

const char* toString(BakedNavMesh::Status status);

}  // namespace sl
