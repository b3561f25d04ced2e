#include "engine/model/pose_chains.h"

namespace sl {

void PoseChains::build(const ModelAsset& model, const std::vector<uint8_t>& needed) {
    needed_ = needed;
    needed_.resize(model.nodes.size(), 0);
    nodes_.clear();
    for (size_t i = 0; i < needed_.size(); ++i)
        if (needed_[i]) nodes_.push_back(static_cast<int>(i));
    channels_.assign(model.clips.size(), {});
    memos_.assign(model.clips.size(), {});
    channelsKnown_.assign(model.clips.size(), 0);
    restMatrices_.assign(model.nodes.size(), glm::mat4(1.0f));
    for (int i : nodes_) restMatrices_[static_cast<size_t>(i)] = model.nodes[static_cast<size_t>(i)].rest.matrix();
    moved_.assign(model.nodes.size(), 0);
}

void PoseChains::clear() {
    needed_.clear();
    nodes_.clear();
    channels_.clear();
    memos_.clear();
    channelsKnown_.clear();
    restMatrices_.clear();
    moved_.clear();
}

const std::vector<uint32_t>& PoseChains::channels(const ModelAsset& model, int clip) {
    if (static_cast<size_t>(clip) >= channels_.size()) {
        channels_.resize(static_cast<size_t>(clip) + 1);
        memos_.resize(static_cast<size_t>(clip) + 1);
        channelsKnown_.resize(static_cast<size_t>(clip) + 1, 0);
    }
    std::vector<uint32_t>& list = channels_[static_cast<size_t>(clip)];
    if (channelsKnown_[static_cast<size_t>(clip)]) return list;
    channelsKnown_[static_cast<size_t>(clip)] = 1;
    const std::vector<ModelChannel>& all = model.clips[static_cast<size_t>(clip)].channels;
    for (size_t c = 0; c < all.size(); ++c) {
        const int node = all[c].node;
        if (node >= 0 && static_cast<size_t>(node) < needed_.size() && needed_[static_cast<size_t>(node)])
            list.push_back(static_cast<uint32_t>(c));
    }
    memos_[static_cast<size_t>(clip)].assign(list.size(), ChannelMemo{});
    return list;
}

}  // namespace sl
