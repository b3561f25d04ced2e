/*
 * Packs a navigation mesh into a keyed, checksummed block of bytes and unpacks it again, with the
 * same FNV-1a hash serving both the key and the checksum. write() is encode() handed to the file
 * writer; read() is the file reader followed by decode(), which does the checking. The caller's
 * mesh is emptied first and filled only when the result is Loaded.
 */
#include "engine/navigation/baked_nav_mesh.h"

#include <cstdio>
#include <cstring>

#include "engine/core/baked_file.h"

namespace sl {
namespace {

constexpr char kMagic[8] = {'S', 'L', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr uint32_t kLayoutVersion = 1;
// 40 bytes: magic at 0, version at 8, reserved at 12, key at 16, mesh size at 24, checksum at 32,
// mesh from 40. decode() reads by these offsets as plain numbers, so a change here or in
// encode()'s order has to be made there too.
constexpr size_t kHeaderSize = 8 + 4 + 4 + 8 + 8 + 8;
// A level's mesh is tens of kilobytes; anything past this is not one of ours.
constexpr uint64_t kMaxMeshBytes = 64ull << 20;

// FNV-1a, 64 bits: stable across runs and machines, and enough to tell a changed input or a damaged file.
struct Fnv {
    uint64_t h = 14695981039346656037ull;
    void bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    // Hashes the raw memory of v, so T must have no padding: padding bytes may differ between
    // equal values.
    template <class T> void value(const T& v) { bytes(&v, sizeof v); }
};

}  // namespace

uint64_t navBakeKey(const NavGeometry& g, const NavBakeSettings& s) {
    Fnv f;
    // Each count goes in ahead of its data, so the border between vertices and indices is part of
    // the hash.
    f.value(g.vertices.size());
    if (!g.vertices.empty()) f.bytes(g.vertices.data(), g.vertices.size() * sizeof(g.vertices[0]));
    f.value(g.indices.size());
    if (!g.indices.empty()) f.bytes(g.indices.data(), g.indices.size() * sizeof(g.indices[0]));
    // Field by field: padding inside the struct is not part of the input.
    for (float v : {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.agentMaxClimb, s.agentMaxSlope})
        f.value(v);
    f.value(static_cast<uint8_t>(s.clipToArea));
    // The area counts only when clipping is on; otherwise leftover area values would change the
    // key of an identical bake.
    if (s.clipToArea)
        for (float v : {s.areaMin.x, s.areaMin.y, s.areaMax.x, s.areaMax.y}) f.value(v);
    return f.h;
}

std::vector<uint8_t> BakedNavMesh::encode(uint64_t key, const std::vector<uint8_t>& mesh) {
    std::vector<uint8_t> out;
    out.reserve(kHeaderSize + mesh.size());
    appendBakedBytes(out, kMagic, sizeof kMagic);
    const uint32_t version = kLayoutVersion, reserved = 0;
    appendBakedBytes(out, &version, sizeof version);
    appendBakedBytes(out, &reserved, sizeof reserved);
    appendBakedBytes(out, &key, sizeof key);
    const uint64_t size = mesh.size();
    appendBakedBytes(out, &size, sizeof size);
    Fnv f;
    if (!mesh.empty()) f.bytes(mesh.data(), mesh.size());
    appendBakedBytes(out, &f.h, sizeof f.h);
    out.insert(out.end(), mesh.begin(), mesh.end());
    return out;
}

BakedNavMesh::Status BakedNavMesh::decode(const std::vector<uint8_t>& file, uint64_t key, std::vector<uint8_t>& mesh,
                                          std::string& why) {
    mesh.clear();
    // This also guarantees the 40 header bytes that the fixed-offset reads below rely on, and
    // keeps the size subtraction from wrapping.
    if (file.size() < kHeaderSize || std::memcmp(file.data(), kMagic, sizeof kMagic) != 0) {
        why = "not a baked navigation mesh";
        return Status::Damaged;
    }
    // Checked before the other fields, since their offsets hold for this layout only.
    if (const auto version = readBakedValue<uint32_t>(file, 8); version != kLayoutVersion) {
        why = "layout version " + std::to_string(version) + ", not " + std::to_string(kLayoutVersion);
        return Status::Stale;
    }
    const auto size = readBakedValue<uint64_t>(file, 24);
    // For a 1000-byte mesh the file must be exactly 1040 bytes; cut to 900 it leaves 860 against
    // 1000 and is Damaged. Passing this also keeps the hash below inside the file.
    if (size > kMaxMeshBytes || file.size() - kHeaderSize != size) {
        why = "cut short or too long (" + std::to_string(file.size() - kHeaderSize) + " bytes of mesh, the header says " +
              std::to_string(size) + ")";
        return Status::Damaged;
    }
    Fnv f;
    f.bytes(file.data() + kHeaderSize, static_cast<size_t>(size));
    if (f.h != readBakedValue<uint64_t>(file, 32)) {
        why = "the mesh does not match its checksum";
        return Status::Damaged;
    }
    // Compared last, so a file whose mesh is damaged is reported as Damaged even when its key is
    // out of date as well.
    if (readBakedValue<uint64_t>(file, 16) != key) {
        why = "baked from other geometry or settings than the level has now";
        return Status::Stale;
    }
    mesh.assign(file.begin() + kHeaderSize, file.end());
    return Status::Loaded;
}

BakedNavMesh::Status BakedNavMesh::read(const std::string& path, uint64_t key, std::vector<uint8_t>& mesh,
                                        std::string& why) {
    mesh.clear();
    std::vector<uint8_t> file;
    switch (readBakedFile(path, file, why)) {
        case BakedRead::Read: break;
        case BakedRead::Missing: return Status::Missing;
        case BakedRead::Unreadable: return Status::Damaged;
    }
    return decode(file, key, mesh, why);
}

bool BakedNavMesh::write(const std::string& path, uint64_t key, const std::vector<uint8_t>& mesh, std::string& error) {
    return writeBakedFile(path, encode(key, mesh), error);
}

const char* toString(BakedNavMesh::Status status) {
    switch (status) {
        case BakedNavMesh::Status::Loaded: return "loaded";
        case BakedNavMesh::Status::Missing: return "missing";
        case BakedNavMesh::Status::Stale: return "stale";
        case BakedNavMesh::Status::Damaged: return "damaged";
    }
    return "?";
}

}  // namespace sl
