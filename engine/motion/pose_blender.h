// Mixes the poses of the playing clips of one Animation and writes them to the transforms they drive.
//
// Every distinct (path, value) pair of the clips is a channel: the local position, rotation or scale of
// the object at that path. Per channel, layers are taken from the highest down: a layer gets as much of
// the channel's weight as is left (its states scaled down together when they ask for more), and whatever
// weight no layer takes keeps the transform's current value. So one clip at weight 1 sets its channels
// exactly, two clips cross-fading at 0.3 and 0.7 mix 30/70, and a clip fading in from weight 0 eases from
// the pose the object had. Rotations mix as quaternions on the same hemisphere.
// Blending allocates nothing once the channels are bound.
// Depends on: animation_clip.h, engine/core (Transform, ObjectRef).
#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/motion/animation_clip.h"

namespace sl {

class Transform;

class PoseBlender {
public:
    struct Input {
        uint32_t clip;
        float weight;
        float time;  // clip time to sample, already wrapped
        int layer;
    };

    // Builds the channel table for these clips. Targets are found again on first use.
    void bind(const std::vector<AnimationClip>& clips);
    // Blends `inputs` (reordered here: highest layer first, ties in the given order) and writes the result
    // to the targets below `root`. A target path that leads nowhere is skipped.
    void apply(Transform& root, const std::vector<AnimationClip>& clips, std::vector<Input>& inputs);
    size_t channelCount() const { return channels_.size(); }

private:
    enum class Kind : uint8_t { Position, Rotation, Scale };
    struct Channel {
        std::string path;
        Kind kind;
        ObjectRef target;
        glm::vec3 sum{0.f};
        glm::vec4 rotationSum{0.f};
        glm::quat reference{1.f, 0.f, 0.f, 0.f};
        float remaining = 1.f;
        float layerSum = 0.f;
        bool used = false;
    };

    Transform* resolve(Channel& channel, Transform& root);
    // One input, its clip's keyed tracks each on a channel of their own (a character's one playing clip):
    // the same sums and writes as the layered walk, without it.
    void applyOne(Transform& root, const AnimationClip& clip, const Input& in);
    // Writes a channel's blend to its target (see apply).
    static void write(const Channel& c, Transform& t);

    std::vector<Channel> channels_;
    std::vector<uint8_t> ownChannels_;    // per clip: its keyed tracks all go to distinct channels
    std::vector<uint32_t> firstTrack_;    // per clip: its first entry in trackChannel_
    std::vector<uint32_t> trackChannel_;  // per track of every clip, in clip order
};

}  // namespace sl
