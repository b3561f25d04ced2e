// The glTF reader on the committed people and on broken files: what it keeps, how it turns the file's
// right-handed space into the engine's, and that a damaged file is a message, never a crash.
#include "engine/model/gltf_reader.h"

#include <algorithm>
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
    ASSERT_TRUE(ModelLibrary::loadFile(peoplePath("man_a"), &error)) << error;
    auto model = ModelLibrary::get("people/man_a");  // with the people's shared clips
    ASSERT_TRUE(model);
    EXPECT_EQ(model->clipSource, "people/clips");
    ASSERT_EQ(model->skins.size(), 1u);
    EXPECT_EQ(model->skins[0].joints.size(), 18u);
    for (const char* bone : {"Root", "Hips", "Head", "HandR", "FootL"}) EXPECT_GE(model->findNode(bone), 0) << bone;
    // Parents come first.
    for (size_t i = 0; i < model->nodes.size(); ++i) EXPECT_LT(model->nodes[i].parent, static_cast<int>(i));
    ASSERT_EQ(model->meshes.size(), 1u);
    // Its plain-coloured parts are one mesh (one draw), each vertex carrying its material's colour.
    ASSERT_EQ(model->meshes[0].size(), 1u);
    const ModelMesh& m = model->meshes[0][0];
    EXPECT_EQ(m.positions.size(), m.normals.size());
    EXPECT_EQ(m.positions.size(), m.joints.size());
    EXPECT_EQ(m.positions.size(), m.colors.size());
    EXPECT_EQ(m.indices.size() % 3, 0u);
    EXPECT_GT(m.id, 0u);
    const ModelMaterial* shirt = nullptr;
    for (const ModelMaterial& material : model->materials)
        if (material.name == "Shirt") shirt = &material;
    ASSERT_TRUE(shirt);
    EXPECT_NE(std::find(m.colors.begin(), m.colors.end(), shirt->baseColor), m.colors.end());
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
    auto model = ModelLibrary::get("people/man_a");
    ASSERT_TRUE(model);
    const ModelNode& left = model->nodes[model->findNode("UpperArmL")];
    const ModelNode& right = model->nodes[model->findNode("UpperArmR")];
    EXPECT_LT(left.rest.translation.x, 0.0f);
    EXPECT_GT(right.rest.translation.x, 0.0f);
    // The face (eyes, nose) is at +Z, in front, in both: the head reaches further forward than back.
    float front = -1.0f, back = 1.0f;
    for (const ModelMesh& m : model->meshes[0])
        for (const glm::vec3& p : m.positions)
            if (p.y > 1.62f && p.y < 1.8f) {
                front = std::max(front, p.z);
                back = std::min(back, p.z);
            }
    EXPECT_GT(front, 0.12f);
    EXPECT_GT(front, -back + 0.01f);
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

TEST(GltfReader, SharedClipsAreFittedToEachBuild) {
    // A taller person's hips ride higher through the same walk, and the walk's stride grows with them.
    auto clips = ModelLibrary::get("people/clips");
    auto tall = ModelLibrary::get("people/man_d");  // 1.06 of the clips' height
    ASSERT_TRUE(clips && tall);
    const int walkSource = clips->findClip("walking_inPlace"), walk = tall->findClip("walking_inPlace");
    ASSERT_GE(walkSource, 0);
    ASSERT_GE(walk, 0);
    const float ratio = tall->nodes[tall->findNode("Hips")].rest.translation.y /
                        clips->nodes[clips->findNode("Hips")].rest.translation.y;
    EXPECT_NEAR(ratio, 1.06f, 0.01f);
    EXPECT_NEAR(tall->clips[walk].stride, clips->clips[walkSource].stride * ratio, 1e-4f);
    const auto hips = [](const ModelAsset& m, int clip) {
        for (const ModelChannel& c : m.clips[clip].channels)
            if (c.path == ModelChannel::Path::Translation && m.nodes[c.node].name == "Hips") return c.values[0].y;
        return -1.0f;
    };
    EXPECT_NEAR(hips(*tall, walk), hips(*clips, walkSource) * ratio, 1e-3f);
    // Every person has the clips; the shared file itself has no mesh.
    EXPECT_TRUE(clips->meshes.empty());
    for (const char* person : {"woman_b", "police", "hostage_taker", "guard"})
        EXPECT_EQ(ModelLibrary::get(std::string("people/") + person)->clips.size(), clips->clips.size()) << person;
}

TEST(GltfReader, AMissingModelNameLoadsAsNothingOnce) {
    EXPECT_FALSE(ModelLibrary::get("people/nobody"));
    EXPECT_FALSE(ModelLibrary::get("../escape"));
    EXPECT_EQ(ModelLibrary::get("people/man_a").get(), ModelLibrary::get("people/man_a").get());  // cached
}

TEST(GltfReader, TexturesStayEncodedForTheRendererAndEmissionAndTexturedPartsKeepTheirOwnDraw) {
    std::string error;
    auto model = ModelLibrary::loadFile(std::string(SIGHTLINE_SOURCE_DIR) + "/tests/engine/model/fixtures/models/textured.glb", &error);
    ASSERT_TRUE(model) << error;
    ASSERT_EQ(model->textures.size(), 1u);
    const std::vector<uint8_t>& png = model->textures[0].encoded;
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(png.begin(), png.begin() + 4), (std::vector<uint8_t>{0x89, 'P', 'N', 'G'}));
    ASSERT_EQ(model->meshes.size(), 1u);
    ASSERT_EQ(model->meshes[0].size(), 3u);  // the plain part merged alone, the textured and the glowing apart
    const ModelMesh *textured = nullptr, *glowing = nullptr, *plain = nullptr;
    for (const ModelMesh& m : model->meshes[0]) {
        if (m.material.baseColorTexture) textured = &m;
        else if (m.material.emission != glm::vec3(0.0f)) glowing = &m;
        else plain = &m;
    }
    ASSERT_TRUE(textured && glowing && plain);
    EXPECT_EQ(textured->material.baseColorTexture, &model->textures[0]);
    ASSERT_EQ(textured->uvs.size(), 4u);
    EXPECT_EQ(textured->uvs[0], glm::vec2(0, 1));
    EXPECT_NEAR(glowing->material.emission.r, 0.8f, 1e-5f);
    // The plain part's colour went into its vertices.
    ASSERT_EQ(plain->colors.size(), 4u);
    EXPECT_NEAR(plain->colors[0].b, 0.8f, 1e-5f);
    EXPECT_EQ(plain->material.baseColor, glm::vec4(1.0f));
}

}  // namespace
}  // namespace sl
