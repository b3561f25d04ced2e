/*
 * Flattens the marked nodes, and clip after clip the channels that move them, into contiguous
 * lists. Clip c owns the entries from clipStart_[c] up to clipStart_[c + 1], in channels_ and
 * memos_ alike.
 */
#include "engine/model/pose_chains.h"

namespace sl {

void PoseChains::build(const ModelAsset& model, const std::vector<uint8_t>& needed) {
    needed_ = needed;
    needed_.resize(model.nodes.size(), 0);
    nodes_.clear();
    for (size_t i = 0; i < needed_.size(); ++i)
        if (needed_[i]) nodes_.push_back(static_cast<int>(i));
    channels_.clear();
    // The extra entry closes the last clip: two clips keeping 3 and 2 channels give the starts 0,
    // 3, 5.
    clipStart_.assign(model.clips.size() + 1, 0);
    for (size_t clip = 0; clip < model.clips.size(); ++clip) {
        clipStart_[clip] = static_cast<uint32_t>(channels_.size());
        const std::vector<ModelChannel>& all = model.clips[clip].channels;
        for (size_t c = 0; c < all.size(); ++c) {
            const int node = all[c].node;
            if (node >= 0 && static_cast<size_t>(node) < needed_.size() && needed_[static_cast<size_t>(node)])
                channels_.push_back(static_cast<uint32_t>(c));
        }
    }
    clipStart_[model.clips.size()] = static_cast<uint32_t>(channels_.size());
    // Memos start afresh, since an old key pair would belong to another channel.
    memos_.assign(channels_.size(), ChannelMemo{});
    restMatrices_.assign(model.nodes.size(), glm::mat4(1.0f));
    for (int i : nodes_) restMatrices_[static_cast<size_t>(i)] = model.nodes[static_cast<size_t>(i)].rest.matrix();
    moved_.assign(model.nodes.size(), 0);
}

void PoseChains::clear() {
    needed_.clear();
    nodes_.clear();
    channels_.clear();
    memos_.clear();
    // Without starts, channelCount gives 0 for every clip until the next build.
    clipStart_.clear();
    restMatrices_.clear();
    moved_.clear();
}

}  // namespace sl
