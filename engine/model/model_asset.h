// A loaded model: its node tree, meshes, skins and animation clips, read from a glTF 2.0 binary (.glb).
// Plain data, shared and never changed once loaded (ModelLibrary caches one per name for the process).
// Nodes are stored parents first, so a pose can be worked out in one pass in index order.
// Depends on: glm, engine/render_model/model_mesh.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/render_model/model_mesh.h"

namespace sl {

struct NodePose {
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    glm::mat4 matrix() const;
};

struct ModelNode {
    std::string name;
    int parent = -1;  // always a lower index
    NodePose rest;
    int mesh = -1;    // index into ModelAsset::meshes
    int skin = -1;    // index into ModelAsset::skins
};

struct ModelSkin {
    std::vector<int> joints;                 // node indices
    std::vector<glm::mat4> inverseBind;      // one per joint
};

struct ModelChannel {
    enum class Path { Translation, Rotation, Scale };
    int node = 0;
    Path path = Path::Translation;
    bool step = false;                       // held values instead of linear interpolation
    std::vector<float> times;                // increasing
    std::vector<glm::vec4> values;           // xyz, or a quaternion as xyzw
};

struct ModelClip {
    std::string name;
    float length = 0.0f;
    // Metres a walking or running clip's feet cover in one cycle (the clip's "stride" extra); 0 for a clip
    // that does not move the body along. Played by distance, a clip with a stride never slides its feet.
    float stride = 0.0f;
    bool loop = true;  // the clip's "loop" extra (0: it holds its last pose, as a death does)
    std::vector<ModelChannel> channels;
};

struct ModelAsset {
    std::string name;
    // A model may take its clips from another file (the file's "clips" extra: a model name), as all the
    // people share one set; ModelLibrary fits them to this model's skeleton.
    std::string clipSource;
    std::vector<ModelNode> nodes;
    // A glTF mesh is a list of primitives; those of one mesh that differ only in their plain material
    // colour are merged into one (the colour goes into the vertex colours) so that a person is one draw.
    std::vector<std::vector<ModelMesh>> meshes;
    std::vector<ModelMaterial> materials;        // every material of the file, as it was
    std::vector<ModelSkin> skins;
    std::vector<ModelClip> clips;
    std::vector<ModelTexture> textures;

    int findNode(std::string_view nodeName) const;   // -1 when absent
    int findClip(std::string_view clipName) const;   // -1 when absent
};

}  // namespace sl
