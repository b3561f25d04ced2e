/*
 * Blends sampled animation tracks into local positions, rotations and scales. Binding maps the
 * tracks of the clips to shared channels and stores indices into the clip list, so blending must
 * be given that same list, and a changed list needs a new bind. Blending gathers weighted samples
 * in the channels first and writes to the transforms only afterwards, filling any weight left over
 * with the pose already there. A lone input whose keyed tracks don't share channels takes a
 * shorter route to the same result.
 */
#include "engine/motion/pose_blender.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace sl {
namespace {

// Lets rotations be added up component by component. Here w comes last, while the glm::quat
// constructor used in write() takes it first.
glm::vec4 asVec4(const glm::quat& q) { return glm::vec4(q.x, q.y, q.z, q.w); }

}  // namespace

void PoseBlender::bind(const std::vector<AnimationClip>& clips) {
    channels_.clear();
    firstTrack_.clear();
    trackChannel_.clear();
    ownChannels_.clear();
    for (const AnimationClip& clip : clips) {
        firstTrack_.push_back(static_cast<uint32_t>(trackChannel_.size()));
        for (const AnimationTrack& track : clip.tracks) {
            // Any property other than position and scale is treated as a rotation.
            Kind kind = track.property == TrackProperty::Position ? Kind::Position
                        : track.property == TrackProperty::Scale  ? Kind::Scale
                                                                  : Kind::Rotation;
            // Tracks of different clips with the same path and kind end up on one channel, which
            // is what makes them mix. The linear search is paid for only at bind time.
            uint32_t index = 0;
            while (index < channels_.size() && !(channels_[index].kind == kind && channels_[index].path == track.path))
                ++index;
            if (index == channels_.size()) {
                Channel c;
                c.path = track.path;
                c.kind = kind;
                channels_.push_back(std::move(c));
            }
            trackChannel_.push_back(index);
        }
        // applyOne() clears a channel for each keyed track, so a second keyed track on the same
        // channel would wipe out the first one's sample. Such a clip has to take the layered walk.
        // Tracks without keys don't count, as both routes skip them.
        bool own = true;
        const uint32_t first = firstTrack_.back();
        for (size_t a = 0; a < clip.tracks.size(); ++a)
            for (size_t b = 0; b < a; ++b)
                if (!clip.tracks[a].keys.empty() && !clip.tracks[b].keys.empty() &&
                    trackChannel_[first + a] == trackChannel_[first + b])
                    own = false;
        ownChannels_.push_back(own ? 1 : 0);
    }
}

Transform* PoseBlender::resolve(Channel& channel, Transform& root) {
    // The cached target is used while its object lives; the path is searched again only once the
    // handle reads empty. An empty path means the root itself.
    if (GameObject* target = channel.target.get()) return &target->transform();
    Transform* found = channel.path.empty() ? &root : root.find(channel.path);
    // A target destroyed or not made yet is looked for again next time.
    if (found) channel.target = ObjectRef(&found->gameObject());
    return found;
}

void PoseBlender::apply(Transform& root, const std::vector<AnimationClip>& clips, std::vector<Input>& inputs) {
    if (inputs.empty()) return;
    // An input of weight 0 must not take the shortcut: the layered walk skips channels whose
    // layerSum is 0, whereas applyOne() would mark them used and go on to write().
    if (inputs.size() == 1 && inputs[0].clip < ownChannels_.size() && ownChannels_[inputs[0].clip] &&
        inputs[0].weight > 0.f) {
        applyOne(root, clips[inputs[0].clip], inputs[0]);
        return;
    }
    // Insertion sort, highest layer first and stable: a handful of inputs, and no allocation.
    for (size_t i = 1; i < inputs.size(); ++i) {
        Input moving = inputs[i];
        size_t j = i;
        while (j > 0 && inputs[j - 1].layer < moving.layer) {
            inputs[j] = inputs[j - 1];
            --j;
        }
        inputs[j] = moving;
    }
    // Clearing used on the whole table keeps channels that these inputs don't drive from being
    // written with sums of an earlier call.
    for (Channel& c : channels_) {
        c.sum = glm::vec3(0.f);
        c.rotationSum = glm::vec4(0.f);
        c.remaining = 1.f;
        c.layerSum = 0.f;
        c.used = false;
    }

    size_t begin = 0;
    while (begin < inputs.size()) {
        const int layer = inputs[begin].layer;
        size_t end = begin;
        while (end < inputs.size() && inputs[end].layer == layer) ++end;

        // What this layer asks of each channel ...
        for (size_t i = begin; i < end; ++i) {
            const Input& in = inputs[i];
            const AnimationClip& clip = clips[in.clip];
            // The layer's full demand has to be known before any sample is scaled, hence a
            // separate pass. Inputs of one layer then share in proportion to their weights,
            // whatever their order.
            for (size_t t = 0; t < clip.tracks.size(); ++t)
                if (!clip.tracks[t].keys.empty()) channels_[trackChannel_[firstTrack_[in.clip] + t]].layerSum += in.weight;
        }
        // ... what it gets: at most what the layers above left.
        for (size_t i = begin; i < end; ++i) {
            const Input& in = inputs[i];
            const AnimationClip& clip = clips[in.clip];
            for (size_t t = 0; t < clip.tracks.size(); ++t) {
                const AnimationTrack& track = clip.tracks[t];
                if (track.keys.empty()) continue;
                Channel& c = channels_[trackChannel_[firstTrack_[in.clip] + t]];
                if (c.remaining <= 0.f || c.layerSum <= 0.f) continue;
                Transform* target = resolve(c, root);
                if (!target) continue;
                float w = in.weight;
                // For example, a higher layer at 0.6 leaves 0.4. Two inputs below it at 0.5 and
                // 0.3 ask for 0.8, so both are halved to 0.25 and 0.15, which uses up exactly what
                // was left.
                if (c.layerSum > c.remaining) w *= c.remaining / c.layerSum;
                if (!c.used) {
                    c.used = true;
                    // The rotation before this blend, taken at the channel's first sample. It
                    // picks the hemisphere for the samples and stands in for the leftover weight
                    // in write().
                    c.reference = target->localRotation();
                }
                if (c.kind == Kind::Rotation) {
                    glm::quat q = track.sampleRotation(in.time);
                    // q and -q are the same rotation, but adding them with opposite signs would
                    // cancel them out instead of averaging.
                    if (glm::dot(q, c.reference) < 0.f) q = -q;
                    c.rotationSum += asVec4(q) * w;
                } else {
                    c.sum += track.sampleVector(in.time) * w;
                }
            }
        }
        // Weight is taken off only after the whole layer has been sampled, so its inputs are all
        // scaled against the same remainder. Zeroing layerSum makes sure a channel reached through
        // several tracks is charged once, and readies it for the next layer.
        for (size_t i = begin; i < end; ++i) {
            const AnimationClip& clip = clips[inputs[i].clip];
            for (size_t t = 0; t < clip.tracks.size(); ++t) {
                Channel& c = channels_[trackChannel_[firstTrack_[inputs[i].clip] + t]];
                if (c.layerSum > 0.f) {
                    c.remaining -= std::min(c.layerSum, c.remaining);
                    c.layerSum = 0.f;
                }
            }
        }
        begin = end;
    }

    for (Channel& c : channels_) {
        if (!c.used) continue;
        if (GameObject* object = c.target.get()) write(c, object->transform());
    }
}

void PoseBlender::applyOne(Transform& root, const AnimationClip& clip, const Input& in) {
    // The layered walk for one input, step by step with the same arithmetic (so the same bits): each keyed
    // track's channel is asked for the input's weight and gets it all (scaled down to 1 when it asks for
    // more); nothing else is touched, and the targets found are written without looking them up again.
    const uint32_t first = firstTrack_[in.clip];
    // Pointers for the first eight tracks are kept on the stack; later tracks go through the
    // channel's handle in the write loop.
    Transform* targets[8];
    const size_t count = clip.tracks.size();
    for (size_t t = 0; t < count; ++t) {
        const AnimationTrack& track = clip.tracks[t];
        if (track.keys.empty()) continue;
        Channel& c = channels_[trackChannel_[first + t]];
        c.sum = glm::vec3(0.f);
        c.rotationSum = glm::vec4(0.f);
        c.remaining = 1.f;
        c.layerSum = 0.f;
        c.layerSum += in.weight;
        c.used = false;
        Transform* target = resolve(c, root);
        if (t < 8) targets[t] = target;
        if (!target) continue;
        float w = in.weight;
        // A weight of 2 becomes 2 * 1 / 2 = 1 and leaves nothing; a weight of 0.25 stays as it is
        // and leaves 0.75 for the current pose.
        if (c.layerSum > c.remaining) w *= c.remaining / c.layerSum;
        c.used = true;
        c.reference = target->localRotation();
        if (c.kind == Kind::Rotation) {
            glm::quat q = track.sampleRotation(in.time);
            if (glm::dot(q, c.reference) < 0.f) q = -q;
            c.rotationSum += asVec4(q) * w;
        } else {
            c.sum += track.sampleVector(in.time) * w;
        }
        c.remaining -= std::min(c.layerSum, c.remaining);
        c.layerSum = 0.f;
    }
    for (size_t t = 0; t < count; ++t) {
        if (clip.tracks[t].keys.empty()) continue;
        const Channel& c = channels_[trackChannel_[first + t]];
        // A track whose target was not found stays unused, so its null pointer is not dereferenced
        // below.
        if (!c.used) continue;
        if (t < 8) {
            write(c, *targets[t]);
        } else if (GameObject* object = c.target.get()) {
            write(c, object->transform());
        }
    }
}

void PoseBlender::write(const Channel& c, Transform& t) {
    const float rest = c.remaining > 0.f ? c.remaining : 0.f;
    switch (c.kind) {
        // A value that did not change is not written: the transform keeps its version, so what watches
        // it (the physics sync, cached world poses below it) sees no move. A held pose costs nothing.
        case Kind::Position: {
            // With a sample of 8 at weight 0.25 and a current value of 4, this gives 2 + 4 * 0.75
            // = 5. When no weight is left, the sum is taken alone.
            const glm::vec3 p = rest > 0.f ? c.sum + t.localPosition() * rest : c.sum;
            if (p != t.localPosition()) t.setLocalPosition(p);
            break;
        }
        case Kind::Scale: {
            const glm::vec3 s = rest > 0.f ? c.sum + t.localScale() * rest : c.sum;
            if (s != t.localScale()) t.setLocalScale(s);
            break;
        }
        case Kind::Rotation: {
            glm::vec4 q = c.rotationSum + asVec4(c.reference) * rest;
            // A sum this close to zero has no usable direction to normalise, so the current
            // rotation is kept.
            if (glm::dot(q, q) <= 1e-12f) break;
            // setLocalRotation would keep the normalised value: compare that, and hand it over as it is.
            const glm::quat rotation = glm::normalize(glm::quat(q.w, q.x, q.y, q.z));
            if (rotation != t.localRotation()) t.setNormalizedLocalRotation(rotation);
            break;
        }
    }
}

}  // namespace sl
