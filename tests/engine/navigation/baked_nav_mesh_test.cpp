// A navigation mesh baked ahead: its key follows every input of the bake, a file that is not whole or not
// for this input is refused with the reason, and a mesh read back answers paths as the baked one did.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/navigation/baked_nav_mesh.h"
#include "engine/navigation/nav_mesh_backend.h"

namespace sl {
namespace {

namespace fs = std::filesystem;

// A 20 m floor with a 12 m wall across the middle.
NavGeometry floorWithWall() {
    // Boxes are given by centre and size: the floor's top is at y = 0, and the wall spans z from
    // -6 to 6, which leaves 4 m of floor free at each end for a path to go round.
    NavGeometry g;
    g.addBox({0, -0.5f, 0}, {20, 1, 20});
    g.addBox({0, 1, 0}, {1, 2, 12});
    return g;
}

TEST(BakedNavMeshKey, FollowsEveryInputOfTheBakeAndNothingElse) {
    const NavGeometry geometry = floorWithWall();
    NavBakeSettings settings;
    const uint64_t key = navBakeKey(geometry, settings);
    // Built a second time from scratch, so the key has to come from the contents and not from
    // where the objects lie in memory.
    EXPECT_EQ(navBakeKey(floorWithWall(), NavBakeSettings{}), key);
    NavGeometry moved = geometry;
    moved.vertices[5].x += 0.001f;
    EXPECT_NE(navBakeKey(moved, settings), key) << "a vertex moved";
    NavGeometry rewired = geometry;
    // The vertices stay the same and only the order within the first triangle changes, which flips
    // the side it faces. A key taken from the vertices alone would miss it.
    std::swap(rewired.indices[0], rewired.indices[1]);
    EXPECT_NE(navBakeKey(rewired, settings), key) << "a triangle turned";
    NavBakeSettings s = settings;
    s.agentRadius = 0.4f;
    EXPECT_NE(navBakeKey(geometry, s), key) << "the agent's radius";
    s = settings;
    s.clipToArea = true;
    const uint64_t clipped = navBakeKey(geometry, s);
    EXPECT_NE(clipped, key) << "clipped";
    s.areaMax.x = 5;
    // Compared with the clipped key, not the first one: switching the clip on has already changed
    // the key, so a comparison with that would pass even if the area were ignored.
    EXPECT_NE(navBakeKey(geometry, s), clipped) << "the agents' area";
    // The area is not read without the clip: it does not change the key either.
    NavBakeSettings unclipped = settings;
    unclipped.areaMax = {7, 7};
    EXPECT_EQ(navBakeKey(geometry, unclipped), key);
}

// Separates the two refusals: Damaged is for bytes that are not a whole file of this kind, Stale
// for a file made from another input or in another layout.
TEST(BakedNavMeshFile, AWholeFileForTheKeyGivesItsMeshBackAndAnythingElseSaysWhy) {
    const std::vector<uint8_t> mesh = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::vector<uint8_t> file = BakedNavMesh::encode(42, mesh);
    std::vector<uint8_t> out;
    std::string why;
    ASSERT_EQ(BakedNavMesh::decode(file, 42, out, why), BakedNavMesh::Status::Loaded) << why;
    EXPECT_EQ(out, mesh);

    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        uint64_t key;
        BakedNavMesh::Status status;
        const char* reason;
    };
    // Copies the good file with one byte replaced, so each case differs from a loadable file in a
    // single place.
    auto changed = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> f = file;
        f[at] = value;
        return f;
    };
    std::vector<uint8_t> cut(file.begin(), file.end() - 1);
    std::vector<uint8_t> longer = file;
    longer.push_back(0);
    // The offsets follow the encoded layout: byte 0 is in the mark that identifies the file, byte
    // 8 in the layout version, byte 24 in the mesh size and the last byte in the mesh itself. If
    // encode moves a field, these must move with it.
    const Case cases[] = {
        {"empty", {}, 42, BakedNavMesh::Status::Damaged, "not a baked"},
        {"another file", changed(0, 'X'), 42, BakedNavMesh::Status::Damaged, "not a baked"},
        {"cut short", cut, 42, BakedNavMesh::Status::Damaged, "cut short"},
        {"too long", longer, 42, BakedNavMesh::Status::Damaged, "cut short"},
        {"a mesh byte changed", changed(file.size() - 1, 0xff), 42, BakedNavMesh::Status::Damaged, "checksum"},
        {"the size lies", changed(24, 200), 42, BakedNavMesh::Status::Damaged, "cut short"},
        {"another key", file, 43, BakedNavMesh::Status::Stale, "other geometry"},
        {"a later layout", changed(8, 9), 42, BakedNavMesh::Status::Stale, "layout version"},
    };
    for (const Case& c : cases) {
        // Filled beforehand, so that finding it empty afterwards proves decode cleared it on
        // refusal and did not just leave it alone.
        out = {7};
        EXPECT_EQ(BakedNavMesh::decode(c.file, c.key, out, why), c.status) << c.name;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
        EXPECT_TRUE(out.empty()) << c.name;
    }
}

TEST(BakedNavMeshFile, WritesWholeAndReadsBackAndAMissingFileIsMissing) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("sl_baked_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // Neither directory exists yet: the first read has to answer Missing, and write has to create
    // the folders itself.
    const std::string path = (dir / "navmesh" / "Scene.navmesh").string();
    std::vector<uint8_t> out;
    std::string why, error;
    EXPECT_EQ(BakedNavMesh::read(path, 1, out, why), BakedNavMesh::Status::Missing);
    ASSERT_TRUE(BakedNavMesh::write(path, 1, {9, 8, 7}, error)) << error;
    // The temporary file must be gone once the write has succeeded, with only the finished file
    // left in place.
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    ASSERT_EQ(BakedNavMesh::read(path, 1, out, why), BakedNavMesh::Status::Loaded) << why;
    EXPECT_EQ(out, (std::vector<uint8_t>{9, 8, 7}));
    fs::remove_all(dir);
}

// Shipped meshes are Detour's: the grid backend always bakes.
#ifdef SIGHTLINE_HAS_DETOUR
TEST(BakedNavMeshBackend, AMeshReadBackAnswersPathsAsTheBakedOneDid) {
    auto baked = makeDetourNavMesh();
    std::string error;
    ASSERT_TRUE(baked->bake(floorWithWall(), NavBakeSettings{}, error)) << error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(baked->saveBaked(bytes));
    // A fresh backend that never sees the geometry, so whatever it answers comes from the bytes
    // alone.
    auto loaded = makeDetourNavMesh();
    ASSERT_TRUE(loaded->loadBaked(bytes, error)) << error;
    EXPECT_EQ(loaded->polygonCount(), baked->polygonCount());
    std::vector<glm::vec3> a, b;
    ASSERT_TRUE(baked->findPath({-4, 0, 0}, {4, 0, 0}, a));
    ASSERT_TRUE(loaded->findPath({-4, 0, 0}, {4, 0, 0}, b));
    EXPECT_GT(a.size(), 2u);  // round the wall
    // Compared exactly, with no tolerance: the same mesh data and the same query should give the
    // same corners.
    EXPECT_EQ(a, b);
    // And saved again, the same bytes.
    std::vector<uint8_t> again;
    ASSERT_TRUE(loaded->saveBaked(again));
    EXPECT_EQ(again, bytes);
}

// Bytes that pass the file's checks but are not a mesh this backend made are refused, never read past.
TEST(BakedNavMeshBackend, BytesThatAreNotItsMeshAreRefusedAndLeaveNoMesh) {
    // Baked first so that there is a mesh to lose: a refused load must not leave the old one in
    // use as if it were the one asked for.
    auto backend = makeDetourNavMesh();
    std::string error;
    ASSERT_TRUE(backend->bake(floorWithWall(), NavBakeSettings{}, error)) << error;
    std::vector<uint8_t> good;
    ASSERT_TRUE(backend->saveBaked(good));
    // The revision number is the first four bytes of the saved data, ahead of Detour's own header.
    auto withRevision = [&](uint32_t revision) {
        std::vector<uint8_t> b = good;
        std::memcpy(b.data(), &revision, sizeof revision);
        return b;
    };
    std::vector<uint8_t> cut(good.begin(), good.end() - 8);
    std::vector<uint8_t> countsLie = good;
    // Flipping a bit changes the count whatever it was, where writing a fixed value might happen
    // to match it.
    countsLie[4 + 32] ^= 0x40;  // the link count in Detour's header, after the revision number
    // The noise is as long as the good data, so its length alone cannot give it away.
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"nothing", {}},
        {"another revision", withRevision(99)},
        {"cut short", cut},
        {"counts that do not match the size", countsLie},
        {"noise", std::vector<uint8_t>(good.size(), 0x5a)},
    };
    for (const auto& [name, bytes] : cases) {
        error.clear();
        EXPECT_FALSE(backend->loadBaked(bytes, error)) << name;
        EXPECT_FALSE(error.empty()) << name;
        EXPECT_FALSE(backend->hasMesh()) << name;
    }
    // The same backend takes the good bytes after all the refusals, so a failed load does not
    // spoil it for later ones.
    ASSERT_TRUE(backend->loadBaked(good, error)) << error;
    EXPECT_TRUE(backend->hasMesh());
}
#endif  // SIGHTLINE_HAS_DETOUR

// Callers can ask takesBakedMeshes before looking for a file; saveBaked answers no as well, so no
// file can come from this backend.
TEST(BakedNavMeshBackend, TheGridBackendSaysItAlwaysBakes) {
    EXPECT_FALSE(makeGridNavMesh()->takesBakedMeshes());
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(makeGridNavMesh()->saveBaked(bytes));
}
}  // namespace
}  // namespace sl
