/*
 * Turns weighted clip samples into node transforms and model-space matrices. Each channel finds
 * the keys around the sample time and writes its value over the rest pose; further samples are
 * blended in, and the matrices are then multiplied down from parent to child. The two evaluate
 * methods share these steps: one walks the whole model under an optional mask, the other walks
 * prepared chains and remembers each channel's last key pair. Both leave their matrices in
 * global_, so appendJointMatrices gives the pose of the latest evaluate.
 */
#include "engine/model/model_pose.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace sl {

glm::mat4 NodePose::matrix() const {
    // Scaling the columns of the rotation equals rotation times scale, so a point is scaled, then
    // turned, then moved.
    glm::mat4 m = glm::mat4_cast(rotation);
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = glm::vec4(translation, 1.0f);
    return m;
}

// Returns the lowest index when names repeat. The search is linear, so callers that ask often
// should keep the index.
int ModelAsset::findNode(std::string_view nodeName) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == nodeName) return static_cast<int>(i);
    return -1;
}

int ModelAsset::findClip(std::string_view clipName) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == clipName) return static_cast<int>(i);
    return -1;
}

namespace {

// The key pair around `time` and the fraction between them.
void bracket(const std::vector<float>& times, float time, size_t& a, size_t& b, float& f) {
    // Needs at least one key. Times at or beyond either end hold that end's key, with both indices
    // equal.
    if (time <= times.front()) {
        a = b = 0;
        f = 0.0f;
        return;
    }
    if (time >= times.back()) {
        a = b = times.size() - 1;
        f = 0.0f;
        return;
    }
    // The time now lies strictly inside, so b is at least 1. With keys at 0, 0.5 and 1 and a time
    // of 0.6, b is 2, a is 1 and f is 0.1 / 0.5 = 0.2.
    b = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
    a = b - 1;
    const float span = times[b] - times[a];
    f = span > 0.0f ? (time - times[a]) / span : 0.0f;
}

// One channel's value at `time` into the node's pose.
void sampleChannel(const ModelChannel& c, float time, NodePose& p) {
    size_t a, b;
    float f;
    bracket(c.times, time, a, b, f);
    if (c.step) f = 0.0f;
    const glm::vec4 &va = c.values[a], &vb = c.values[b];
    switch (c.path) {
        case ModelChannel::Path::Translation: p.translation = glm::mix(glm::vec3(va), glm::vec3(vb), f); break;
        case ModelChannel::Path::Scale: p.scale = glm::mix(glm::vec3(va), glm::vec3(vb), f); break;
        case ModelChannel::Path::Rotation:
            // Keys are stored as xyzw, while glm's constructor takes w first.
            p.rotation = glm::normalize(glm::slerp(glm::quat(va.w, va.x, va.y, va.z), glm::quat(vb.w, vb.x, vb.y, vb.z), f));
            break;
    }
}

// bracket() starting from the pair of the memo: a clip played forwards stays in its segment for frames.
void bracketFrom(const std::vector<float>& times, float time, ChannelMemo& memo, size_t& a, size_t& b, float& f) {
    const size_t hint = memo.a;
    // Equal indices in the memo mean an end key, not a segment. The test against the first key
    // keeps the answer the same as bracket(), which gives the pair 0, 0 there rather than 0, 1.
    if (memo.a != memo.b && hint + 1 < times.size() && times[hint] <= time && time < times[hint + 1] &&
        time > times.front() && time < times.back()) {
        // The same pair upper_bound finds: the first key after `time` is the one after the hint.
        a = hint;
        b = hint + 1;
        const float span = times[b] - times[a];
        f = span > 0.0f ? (time - times[a]) / span : 0.0f;
        return;
    }
    bracket(times, time, a, b, f);
}

// glm::slerp(x, y, t) with what depends on the key pair alone (which way round, the angle and its sine)
// kept in the memo: the same operations on the same numbers, two fewer trigonometric calls a frame.
glm::quat slerpPair(const glm::quat& x, const glm::quat& y, float t, size_t a, size_t b, ChannelMemo& memo) {
    // Only the indices identify the pair, so a memo must stay with one channel; used for another,
    // it would supply the wrong angle.
    if (memo.a != a || memo.b != b) {
        float cosTheta = glm::dot(x, y);
        // A quaternion and its negative are the same rotation, so a negative dot product is
        // flipped to turn the shorter way.
        memo.negate = cosTheta < 0.0f;
        if (memo.negate) cosTheta = -cosTheta;
        // For nearly equal rotations the sine nears zero and the division below would break down,
        // so they are mixed linearly; the caller normalizes the result.
        memo.linear = cosTheta > 1.0f - glm::epsilon<float>();
        if (!memo.linear) {
            memo.angle = std::acos(cosTheta);
            memo.sinAngle = std::sin(memo.angle);
        }
        memo.a = static_cast<uint32_t>(a);
        memo.b = static_cast<uint32_t>(b);
    }
    const glm::quat z = memo.negate ? -y : y;
    if (memo.linear)
        return glm::quat(glm::mix(x.w, z.w, t), glm::mix(x.x, z.x, t), glm::mix(x.y, z.y, t), glm::mix(x.z, z.z, t));
    return (std::sin((1.0f - t) * memo.angle) * x + std::sin(t * memo.angle) * z) / memo.sinAngle;
}

// sampleChannel() with a memo.
void sampleChannel(const ModelChannel& c, float time, NodePose& p, ChannelMemo& memo) {
    size_t a, b;
    float f;
    bracketFrom(c.times, time, memo, a, b, f);
    if (c.step) f = 0.0f;
    const glm::vec4 &va = c.values[a], &vb = c.values[b];
    switch (c.path) {
        case ModelChannel::Path::Translation:
            p.translation = glm::mix(glm::vec3(va), glm::vec3(vb), f);
            break;
        case ModelChannel::Path::Scale: p.scale = glm::mix(glm::vec3(va), glm::vec3(vb), f); break;
        case ModelChannel::Path::Rotation:
            p.rotation = glm::normalize(slerpPair(glm::quat(va.w, va.x, va.y, va.z), glm::quat(vb.w, vb.x, vb.y, vb.z), f, a, b, memo));
            return;  // the memo now holds this pair
    }
    // Written after sampling, as the hint for the next call. Rotations leave this to slerpPair,
    // which must still see the old pair to know when to work out the angle again.
    memo.a = static_cast<uint32_t>(a);
    memo.b = static_cast<uint32_t>(b);
}

void blendInto(NodePose& into, const NodePose& sample, float t) {
    into.translation = glm::mix(into.translation, sample.translation, t);
    into.scale = glm::mix(into.scale, sample.scale, t);
    into.rotation = glm::normalize(glm::slerp(into.rotation, sample.rotation, t));
}

}  // namespace

// Writes only the parts the clip has channels for, so `pose` must already hold a base such as the
// rest pose. When given, `needed` must cover every node the channels name.
void sampleClip(const ModelClip& clip, float time, const std::vector<uint8_t>* needed, std::vector<NodePose>& pose) {
    for (const ModelChannel& c : clip.channels) {
        if (c.node >= static_cast<int>(pose.size()) || (needed && !(*needed)[c.node])) continue;
        sampleChannel(c, time, pose[c.node]);
    }
}

void ModelPose::reserve(const ModelAsset& model) {
    const size_t n = model.nodes.size();
    local_.resize(n);
    sample_.resize(n);
    global_.resize(n, glm::mat4(1.0f));
}

void ModelPose::evaluate(const ModelAsset& model, const ClipSample* samples, size_t count, const std::vector<uint8_t>* needed) {
    const size_t n = model.nodes.size();
    local_.resize(n);
    // Only newly added entries become identity. A node outside `needed` keeps whatever matrix an
    // earlier evaluate left it.
    global_.resize(n, glm::mat4(1.0f));
    for (size_t i = 0; i < n; ++i)
        if (!needed || (*needed)[i]) local_[i] = model.nodes[i].rest;
    float total = 0.0f;
    for (size_t s = 0; s < count; ++s) {
        const ClipSample& sample = samples[s];
        if (sample.clip < 0 || sample.clip >= static_cast<int>(model.clips.size()) || sample.weight <= 0.0f) continue;
        const ModelClip& clip = model.clips[sample.clip];
        // Times past the end hold the last pose, so a looping clip must be wrapped by the caller
        // beforehand.
        const float time = std::clamp(sample.time, 0.0f, clip.length);
        // The first usable sample goes straight over the rest pose, whatever its weight, so a lone
        // sample of weight 0.3 still plays in full.
        if (total == 0.0f) {
            sampleClip(clip, time, needed, local_);
            total = sample.weight;
            continue;
        }
        // A later sample blends in by its share of the weight so far (a cross-fade).
        sample_ = local_;
        // Starting from rest keeps the first clip's values from leaking into nodes this clip does
        // not animate.
        for (size_t i = 0; i < n; ++i)
            if (!needed || (*needed)[i]) sample_[i] = model.nodes[i].rest;
        sampleClip(clip, time, needed, sample_);
        // Weights need not add up to 1. For 1, 1 and 2 the steps are 1/2 and 2/4, which leaves
        // shares of 0.25, 0.25 and 0.5.
        const float t = sample.weight / (total + sample.weight);
        for (size_t i = 0; i < n; ++i) {
            if (needed && !(*needed)[i]) continue;
            blendInto(local_[i], sample_[i], t);
        }
        total += sample.weight;
    }
    for (size_t i = 0; i < n; ++i) {
        if (needed && !(*needed)[i]) continue;
        const int parent = model.nodes[i].parent;
        // Parents come first in index order, so the parent's matrix is already done. `needed` must
        // include all ancestors, as markChain ensures, or a child is placed by an old matrix.
        global_[i] = parent >= 0 ? global_[parent] * local_[i].matrix() : local_[i].matrix();
    }
}

// `chains` must have been built for this same model, as its node, channel and memo lists are used
// as indices without checks. It is not const because the memos and moved flags are written here.
void ModelPose::evaluate(const ModelAsset& model, const ClipSample* samples, size_t count, PoseChains& chains) {
    const size_t n = model.nodes.size();
    local_.resize(n);
    global_.resize(n, glm::mat4(1.0f));
    const std::vector<int>& nodes = chains.nodes();
    for (int i : nodes) local_[i] = model.nodes[i].rest;
    std::vector<uint8_t>& moved = chains.movedScratch();
    for (int i : nodes) moved[static_cast<size_t>(i)] = 0;
    float total = 0.0f;
    for (size_t s = 0; s < count; ++s) {
        const ClipSample& sample = samples[s];
        if (sample.clip < 0 || sample.clip >= static_cast<int>(model.clips.size()) || sample.weight <= 0.0f) continue;
        const ModelClip& clip = model.clips[sample.clip];
        const float time = std::clamp(sample.time, 0.0f, clip.length);
        const size_t channelCount = chains.channelCount(sample.clip);
        const uint32_t* channels = channelCount ? chains.channels(sample.clip) : nullptr;
        ChannelMemo* memos = channelCount ? chains.memos(sample.clip) : nullptr;
        // The first usable sample writes into local_, which already holds the rest pose; later
        // ones use sample_, reset to rest below.
        std::vector<NodePose>& into = total == 0.0f ? local_ : sample_;
        if (total != 0.0f) {
            sample_.resize(n);
            for (int i : nodes) sample_[i] = model.nodes[i].rest;
        }
        // A clip with no channels on these nodes skips this loop but still counts by its weight,
        // pulling the blend towards rest.
        for (size_t k = 0; k < channelCount; ++k) {
            const ModelChannel& channel = clip.channels[channels[k]];
            sampleChannel(channel, time, into[channel.node], memos[k]);
            moved[static_cast<size_t>(channel.node)] = 1;
        }
        if (total == 0.0f) {
            total = sample.weight;
            continue;
        }
        // A later sample blends in by its share of the weight so far (a cross-fade).
        const float t = sample.weight / (total + sample.weight);
        for (int i : nodes) {
            blendInto(local_[i], sample_[i], t);
            moved[static_cast<size_t>(i)] = 1;  // rest blended with rest may round away from it
        }
        total += sample.weight;
    }
    for (int i : nodes) {
        const int parent = model.nodes[i].parent;
        // A node no sample moved is at rest (blending rest into rest changes nothing): its matrix is known.
        const glm::mat4 local = moved[static_cast<size_t>(i)] ? local_[i].matrix() : chains.restMatrix(i);
        // Relies on the chain's nodes being listed parents first.
        global_[i] = parent >= 0 ? global_[parent] * local : local;
    }
}

void ModelPose::appendJointMatrices(const ModelAsset& model, int skin, std::vector<glm::mat4>& out) const {
    if (skin < 0 || skin >= static_cast<int>(model.skins.size())) return;
    const ModelSkin& s = model.skins[skin];
    // The inverse bind takes a vertex into the joint's space and the joint's matrix places it in
    // the pose. For a joint raised from 1.0 to 1.2, a vertex at 1.1 becomes 0.1 and then 1.3. The
    // joints must have been covered by the last evaluate.
    for (size_t j = 0; j < s.joints.size(); ++j) out.push_back(global_[s.joints[j]] * s.inverseBind[j]);
}

void markChain(const ModelAsset& model, int node, std::vector<uint8_t>& needed) {
    // Existing marks are kept, so calls for several nodes add up to the union of their chains. A
    // node of -1 marks nothing.
    needed.resize(model.nodes.size(), 0);
    for (int i = node; i >= 0 && i < static_cast<int>(model.nodes.size()); i = model.nodes[i].parent) needed[i] = 1;
}

}  // namespace sl
