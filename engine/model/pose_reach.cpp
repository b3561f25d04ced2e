#include "engine/model/pose_reach.h"

#include <algorithm>
#include <cmath>

#include "engine/model/model_pose.h"

namespace sl {

namespace {
constexpr float kSamplesPerSecond = 120.0f;
// Rounding and the interpolation between samples: a little more than nothing.
constexpr float kSlack = 0.01f;

// The steps a clip is sampled in (times: one more, plus its key times).
size_t sampleCount(const ModelClip& c) {
    return static_cast<size_t>(std::max(1, static_cast<int>(std::ceil(c.length * kSamplesPerSecond))));
}

struct Cached {
    std::weak_ptr<const ModelAsset> model;
    const ModelAsset* address;
    std::shared_ptr<PoseReach> reach;
};
std::vector<Cached>& cache() {
    static std::vector<Cached> entries;
    return entries;
}
}  // namespace

std::shared_ptr<PoseReach> PoseReach::of(const std::shared_ptr<const ModelAsset>& model) {
    if (!model) return nullptr;
    std::vector<Cached>& entries = cache();
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Cached& c) { return c.model.expired(); }),
                  entries.end());
    for (const Cached& c : entries)
        if (c.address == model.get()) return c.reach;
    entries.push_back({model, model.get(), std::make_shared<PoseReach>(*model)});
    return entries.back().reach;
}

PoseReach::PoseReach(const ModelAsset& model)
    : nodeCount_(model.nodes.size()),
      boxes_((model.clips.size() + 1) * model.nodes.size()),
      worked_(model.clips.size() + 1, 0),
      last_(model.nodes.size()),
      largestStep_(model.nodes.size(), 0.0f) {
    size_t longest = 1;
    for (const ModelClip& c : model.clips) {
        size_t count = sampleCount(c) + 1;
        for (const ModelChannel& channel : c.channels) count += channel.times.size();
        longest = std::max(longest, count);
    }
    times_.reserve(longest);
    // The rest pose's boxes now: this also sizes the pose's buffers for every later clip.
    work(model, -1);
}

const PoseReach::Box& PoseReach::box(const ModelAsset& model, int clip, int node) {
    const size_t slot = static_cast<size_t>(clip + 1);
    if (!worked_[slot]) work(model, clip);
    return boxes_[slot * nodeCount_ + static_cast<size_t>(node)];
}

void PoseReach::work(const ModelAsset& model, int clip) {
    const size_t slot = static_cast<size_t>(clip + 1);
    worked_[slot] = 1;
    std::vector<float>& times = times_;
    times.clear();
    if (clip >= 0) {
        const ModelClip& c = model.clips[static_cast<size_t>(clip)];
        const int steps = static_cast<int>(sampleCount(c));
        for (int i = 0; i <= steps; ++i) times.push_back(c.length * static_cast<float>(i) / static_cast<float>(steps));
        for (const ModelChannel& channel : c.channels) times.insert(times.end(), channel.times.begin(), channel.times.end());
        std::sort(times.begin(), times.end());
        times.erase(std::unique(times.begin(), times.end()), times.end());
    } else {
        times.push_back(0.0f);
    }
    ModelPose& pose = pose_;
    std::vector<glm::vec3>& last = last_;
    std::vector<float>& largestStep = largestStep_;
    std::fill(largestStep.begin(), largestStep.end(), 0.0f);
    Box* boxes = &boxes_[slot * nodeCount_];
    for (size_t t = 0; t < times.size(); ++t) {
        const ClipSample sample{clip, times[t], 1.0f};
        pose.evaluate(model, clip >= 0 ? &sample : nullptr, clip >= 0 ? 1 : 0, nullptr);
        for (size_t n = 0; n < nodeCount_; ++n) {
            const glm::vec3 p(pose.global(static_cast<int>(n))[3]);
            if (t == 0) {
                boxes[n].min = boxes[n].max = p;
            } else {
                boxes[n].min = glm::min(boxes[n].min, p);
                boxes[n].max = glm::max(boxes[n].max, p);
                largestStep[n] = std::max(largestStep[n], glm::length(p - last[n]));
            }
            last[n] = p;
        }
    }
    for (size_t n = 0; n < nodeCount_; ++n) {
        const glm::vec3 grow(largestStep[n] + kSlack);
        boxes[n].min -= grow;
        boxes[n].max += grow;
    }
}

}  // namespace sl
