// A model's pose: the local transform of every node from a blend of clip samples, and the world matrices
// (model space) the renderer skins with and the bone followers take. A pose may be worked out for a few
// nodes only (the chains that colliders follow), which is all a headless run needs.
// Depends on: model_asset.h.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/model/model_asset.h"
#include "engine/model/pose_chains.h"

namespace sl {

struct ClipSample {
    int clip = -1;        // index in ModelAsset::clips
    float time = 0.0f;    // seconds into the clip (clamped to it)
    float weight = 1.0f;
};

// A node's transform in one channel set of a clip at `time`, on top of `pose` (nodes the clip leaves alone
// keep what they had).
void sampleClip(const ModelClip& clip, float time, const std::vector<uint8_t>* needed, std::vector<NodePose>& pose);

class ModelPose {
public:
    // Works out the nodes marked in `needed` (all when null): rest pose, then the samples blended by weight
    // in order, then the model-space matrices.
    void evaluate(const ModelAsset& model, const ClipSample* samples, size_t count, const std::vector<uint8_t>* needed);
    // The same for the nodes of `chains` only, walking just their nodes and channels (same results).
    void evaluate(const ModelAsset& model, const ClipSample* samples, size_t count, PoseChains& chains);
    // Sizes the buffers for `model` now (at load), so the first pose in play allocates nothing.
    void reserve(const ModelAsset& model);
    const glm::mat4& global(int node) const { return global_[node]; }
    size_t nodeCount() const { return global_.size(); }
    // Joint matrices of a skin into `out` (appended): each takes a rest-pose vertex to model space.
    void appendJointMatrices(const ModelAsset& model, int skin, std::vector<glm::mat4>& out) const;

private:
    std::vector<NodePose> local_, sample_;
    std::vector<glm::mat4> global_;
};

// Marks `node` and its ancestors in `needed` (sized to the model's nodes).
void markChain(const ModelAsset& model, int node, std::vector<uint8_t>& needed);

}  // namespace sl
