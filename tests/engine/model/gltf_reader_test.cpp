// The glTF reader on the committed people and on broken files: what it keeps, how it turns the file's
// right-handed space into the engine's, and that a damaged file is a message, never a crash.
#include "engine/model/gltf_reader.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

#include "engine/core/resources.h"
#include "engine/model/model_library.h"

namespace sl {
namespace {

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string peoplePath(const char* name) { return Resources::assetsDir() + "/models/people/" + name + ".glb"; }

TEST(GltfReader, APersonHasItsSkeletonSkinnedMeshMaterialsAndClips) {
    std::string error;
    auto model = ModelLibrary::loadFile(peoplePath("man_a"), &error);
    ASSERT_TRUE(model) << error;
    ASSERT_EQ(model->skins.size(), 1u);
    EXPECT_EQ(model->skins[0].joints.size(), 18u);
    for (const char* bone : {"Root", "Hips", "Head", "HandR", "FootL"}) EXPECT_GE(model->findNode(bone), 0) << bone;
    // Parents come first.
    for (size_t i = 0; i < model->nodes.size(); ++i) EXPECT_LT(model->nodes[i].parent, static_cast<int>(i));
    ASSERT_EQ(model->meshes.size(), 1u);
    bool shirt = false;
    for (const ModelMesh& m : model->meshes[0]) {
        EXPECT_EQ(m.positions.size(), m.normals.size());
        EXPECT_EQ(m.positions.size(), m.joints.size());
        EXPECT_EQ(m.indices.size() % 3, 0u);
        EXPECT_GT(m.id, 0u);
        shirt = shirt || m.material.name == "Shirt";
    }
    EXPECT_TRUE(shirt);
    const int walk = model->findClip("walking_inPlace");
    ASSERT_GE(walk, 0);
    EXPECT_GT(model->clips[walk].stride, 0.5f);
    EXPECT_TRUE(model->clips[walk].loop);
    const int death = model->findClip("left_death");
    ASSERT_GE(death, 0);
    EXPECT_FALSE(model->clips[death].loop);
    EXPECT_EQ(model->clips[death].stride, 0.0f);
}

TEST(GltfReader, TheFilesLeftIsTheEnginesMinusX) {
    // The skeleton's left arm is at +X in the file (a model faces +Z there); the engine's +X is the right.
    auto model = ModelLibrary::loadFile(peoplePath("man_a"), nullptr);
    ASSERT_TRUE(model);
    const ModelNode& left = model->nodes[model->findNode("UpperArmL")];
    const ModelNode& right = model->nodes[model->findNode("UpperArmR")];
    EXPECT_LT(left.rest.translation.x, 0.0f);
    EXPECT_GT(right.rest.translation.x, 0.0f);
    // The face (eyes, nose) is at +Z, in front, in both.
    float frontmost = -1.0f;
    for (const ModelMesh& m : model->meshes[0])
        if (m.material.name == "Nose")
            for (const glm::vec3& p : m.positions) frontmost = std::max(frontmost, p.z);
    EXPECT_GT(frontmost, 0.08f);
}

TEST(GltfReader, ABrokenFileIsAMessageNamingItNeverACrash) {
    const std::vector<uint8_t> good = fileBytes(peoplePath("man_a"));
    ASSERT_GT(good.size(), 1000u);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"not a glb", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}},
        {"cut in the middle of its index", std::vector<uint8_t>(good.begin(), good.begin() + 400)},
        {"cut in its binary chunk", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2 + 3)},
    };
    // A length field that claims more than there is.
    std::vector<uint8_t> lying = good;
    lying[12] = 0xFF;
    lying[13] = 0xFF;
    cases.push_back({"a chunk length past the end", lying});
    for (const Case& k : cases) {
        std::string error;
        EXPECT_FALSE(readGlb(k.bytes, "people/broken", &error)) << k.what;
        EXPECT_NE(error.find("people/broken"), std::string::npos) << k.what << ": " << error;
    }
}

TEST(GltfReader, AMissingModelNameLoadsAsNothingOnce) {
    EXPECT_FALSE(ModelLibrary::get("people/nobody"));
    EXPECT_FALSE(ModelLibrary::get("../escape"));
    EXPECT_EQ(ModelLibrary::get("people/man_a").get(), ModelLibrary::get("people/man_a").get());  // cached
}

}  // namespace
}  // namespace sl
