// The part of a model's skeleton a partial pose works out: the followed bones and their ancestors, parents
// first, and per clip the channels that move those nodes. A character's colliders follow a handful of its
// bones, so a headless frame walks these short lists instead of every node and channel of the model.
// Depends on: model_asset.h.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/model/model_asset.h"

namespace sl {

// What one channel's last sample worked out about its key pair: the pair (also a good first guess for
// the next frame's pair), and for rotations the slerp's angle between the two keys. The keys never
// change, so whatever is kept for a pair stays right.
struct ChannelMemo {
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    uint32_t a = kNone, b = kNone;  // the key pair
    float angle = 0.0f, sinAngle = 0.0f;
    bool negate = false, linear = false;
};

class PoseChains {
public:
    // `needed` marks the nodes to work out (sized to the model's nodes, as markChain leaves it).
    void build(const ModelAsset& model, const std::vector<uint8_t>& needed);
    void clear();
    // The marked nodes in index order (so parents come before their children).
    const std::vector<int>& nodes() const { return nodes_; }
    // How many of `clip`'s channels move marked nodes, their indices in the clip's order, and one memo per
    // entry; all worked out in build(), so posing allocates nothing. A clip the model built with does not
    // have counts 0.
    size_t channelCount(int clip) const {
        const size_t c = static_cast<size_t>(clip);
        return c + 1 < clipStart_.size() ? clipStart_[c + 1] - clipStart_[c] : 0;
    }
    const uint32_t* channels(int clip) const { return channels_.data() + clipStart_[static_cast<size_t>(clip)]; }
    ChannelMemo* memos(int clip) { return memos_.data() + clipStart_[static_cast<size_t>(clip)]; }
    // A marked node's rest pose as a matrix, made once: the nodes no clip moves (a character's root, its
    // head in a walk) take it as it is.
    const glm::mat4& restMatrix(int node) const { return restMatrices_[static_cast<size_t>(node)]; }
    // Per node, scratch for a pose: whether a sample moved it.
    std::vector<uint8_t>& movedScratch() { return moved_; }

private:
    std::vector<uint8_t> needed_;
    std::vector<int> nodes_;
    std::vector<uint32_t> channels_;   // every clip's, one after another
    std::vector<ChannelMemo> memos_;   // one per entry of channels_
    std::vector<uint32_t> clipStart_;  // per clip + 1: where its entries start
    std::vector<glm::mat4> restMatrices_;          // per node (marked ones filled in)
    std::vector<uint8_t> moved_;                   // per node
};

}  // namespace sl
