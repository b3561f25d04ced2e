// Where each node of a model can be while one clip plays: a box in model space that holds the node's
// origin at every time of the clip, worked out once per model and clip (on first need) by sampling the
// clip at 120 samples a second and its key times, and enlarged by the largest move between two samples.
// The rest pose has a box too. Everything a clip's boxes are worked out with is sized when the model's
// boxes are made (at load), so the first use in play allocates nothing. A renderer whose followers' pose is pending tells the physics from these
// where the followers may be, so colliders nothing comes near are not posed at all.
//
// The shipped models' boxes are baked ahead of time into a file beside each model (<model>.reach, written
// by `sightline --headless --bake-pose-reach`), read when the model is loaded: then no clip's boxes are
// worked out in play. The file is keyed by a hash of everything the boxes are worked out from (the nodes'
// parents and rest poses, the clips, the sampling), so a model changed since the bake (a stale file) or a
// damaged file is simply not used and the boxes are worked out as before.
//
// File layout, little-endian: "SLREACH1", the layout version (u32), 0 (u32), the key (u64), the node count
// (u32), the clip count (u32), a hash of the boxes (u64; FNV-1a taken eight bytes at a time), then (clips + 1) * nodes boxes of six
// floats (min xyz, max xyz), the rest pose's first.
// Depends on: model_asset.h, model_pose.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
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
    enum class BakedStatus { Loaded, Missing, Stale, Damaged };

    // The boxes of this model (shared by every renderer of it; kept while the model lives).
    static std::shared_ptr<PoseReach> of(const std::shared_ptr<const ModelAsset>& model);

    explicit PoseReach(const ModelAsset& model);
    // `clip` -1 for the rest pose.
    const Box& box(const ModelAsset& model, int clip, int node);

    // The hash of what the boxes of `model` are worked out from: the same model gives the same key on
    // every run.
    static uint64_t bakeKey(const ModelAsset& model);
    // Every box of `model` (all its clips worked out now) as a baked file.
    static std::vector<uint8_t> bake(const ModelAsset& model);
    // The boxes in `file` when it is a whole bake of `model` as it is now; `why` says what is wrong otherwise.
    static BakedStatus decode(const std::vector<uint8_t>& file, const ModelAsset& model, std::vector<Box>& boxes,
                              std::string& why);
    // Reads the baked file at `path` and, when it is a whole and current bake of `model`, makes it the boxes
    // `of(model)` gives. Missing when there is no such file; any other status but Loaded leaves the boxes
    // to be worked out on need.
    static BakedStatus adoptBaked(const std::shared_ptr<const ModelAsset>& model, const std::string& path,
                                  std::string& why);
    // Writes `path` whole (a temporary file renamed over it); false with `error` set.
    static bool writeBaked(const ModelAsset& model, const std::string& path, std::string& error);

private:
    struct Baked {};
    PoseReach(Baked, size_t nodeCount, std::vector<Box> boxes);
    void work(const ModelAsset& model, int clip);

    size_t nodeCount_ = 0;
    std::vector<Box> boxes_;       // (clip + 1) * nodeCount_ + node
    std::vector<uint8_t> worked_;  // per clip + 1
    // Scratch for work(), sized for the longest clip in the constructor (empty for baked boxes: all are worked).
    std::vector<float> times_;
    std::vector<glm::vec3> last_;
    std::vector<float> largestStep_;
    ModelPose pose_;
};

const char* toString(PoseReach::BakedStatus status);

}  // namespace sl
