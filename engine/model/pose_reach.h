// Where each node of a model can be while one clip plays: a box in model space that holds the node's
// origin at every time of the clip, worked out once per model and clip (on first need) by sampling the
// clip at 120 samples a second and its key times, and enlarged by the largest move between two samples.
// The rest pose has a box too. Everything a clip's boxes are worked out with is sized when the model's
// boxes are made (at load), so the first use in play allocates nothing. A renderer whose followers' pose is pending tells the physics from these
// where the followers may be, so colliders nothing comes near are not posed at all.
// Depends on: model_asset.h, model_pose.h.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/model/model_asset.h"
#include "engine/model/model_pose.h"

namespace sl {

class PoseReach {
public:
    struct Box {
        glm::vec3 min{0.0f}, max{0.0f};
    };

    // The boxes of this model (shared by every renderer of it; kept while the model lives).
    static std::shared_ptr<PoseReach> of(const std::shared_ptr<const ModelAsset>& model);

    explicit PoseReach(const ModelAsset& model);
    // `clip` -1 for the rest pose.
    const Box& box(const ModelAsset& model, int clip, int node);

private:
    void work(const ModelAsset& model, int clip);

    size_t nodeCount_ = 0;
    std::vector<Box> boxes_;       // (clip + 1) * nodeCount_ + node
    std::vector<uint8_t> worked_;  // per clip + 1
    // Scratch for work(), sized for the longest clip in the constructor.
    std::vector<float> times_;
    std::vector<glm::vec3> last_;
    std::vector<float> largestStep_;
    ModelPose pose_;
};

}  // namespace sl
