// A partial pose (the chains colliders follow) against the whole one: on the chains' nodes the two are the
// same to the bit, one clip or a cross-fade of two, so a headless run poses its colliders exactly as a drawn
// frame would.
#include "engine/model/model_pose.h"

#include <gtest/gtest.h>

#include "engine/model/model_library.h"

namespace sl {
namespace {

TEST(ModelPose, TheFollowedChainsAloneArePosedExactlyAsInTheWholePose) {
    const auto model = ModelLibrary::get("people/man_a");
    ASSERT_TRUE(model);
    std::vector<uint8_t> needed;
    for (const char* bone : {"Head", "FootL"}) {
        const int node = model->findNode(bone);
        ASSERT_GE(node, 0) << bone;
        markChain(*model, node, needed);
    }
    PoseChains chains;
    chains.build(*model, needed);
    ASSERT_FALSE(chains.nodes().empty());
    ASSERT_LT(chains.nodes().size(), model->nodes.size());

    const int walk = model->findClip("walking_inPlace"), idle = model->findClip("unarmed_idle_01");
    ASSERT_GE(walk, 0);
    ASSERT_GE(idle, 0);
    const std::vector<std::vector<ClipSample>> cases = {
        {{walk, 0.3f, 1.0f}},
        {{idle, 1.1f, 0.7f}, {walk, 0.45f, 0.3f}},
        {{walk, 0.9f, 1.0f}},  // the same chains, another clip time: nothing kept from before
        {},                    // nothing playing: the rest pose (the matrices made once)
        {{walk, 0.2f, 0.0f}},  // a sample of no weight counts for nothing
    };
    ModelPose whole, partial;
    for (const std::vector<ClipSample>& samples : cases) {
        whole.evaluate(*model, samples.data(), samples.size(), nullptr);
        partial.evaluate(*model, samples.data(), samples.size(), chains);
        for (int node : chains.nodes()) {
            const glm::mat4 &a = whole.global(node), &b = partial.global(node);
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r) ASSERT_EQ(a[c][r], b[c][r]) << model->nodes[node].name << " in case of " << samples.size();
        }
    }
}

TEST(ModelPose, APartialPoseKeptFromFrameToFrameStaysExactWhereverTheClipGoes) {
    // The chains remember each channel's last key pair between evaluations: forwards frame by frame,
    // backwards, jumps, the ends and beyond them, and a cross-fade in between must all come out as the
    // whole pose does, to the bit.
    const auto model = ModelLibrary::get("people/man_a");
    ASSERT_TRUE(model);
    std::vector<uint8_t> needed;
    for (const char* bone : {"Head", "Hips", "FootL"}) markChain(*model, model->findNode(bone), needed);
    PoseChains chains;
    chains.build(*model, needed);
    const int walk = model->findClip("walking_inPlace"), idle = model->findClip("unarmed_idle_01");
    ASSERT_GE(walk, 0);
    const float length = model->clips[static_cast<size_t>(walk)].length;
    std::vector<float> times;
    for (float t = 0.0f; t < length; t += 1.0f / 60.0f) times.push_back(t);  // forwards
    for (float t = length; t > 0.0f; t -= 0.037f) times.push_back(t);       // backwards
    for (float t : {0.9f * length, 0.1f * length, length, -1.0f, 2.0f * length, 0.5f * length}) times.push_back(t);
    ModelPose whole, partial;
    for (size_t i = 0; i < times.size(); ++i) {
        std::vector<ClipSample> samples = {{walk, times[i], 1.0f}};
        if (i % 7 == 3) samples.insert(samples.begin(), ClipSample{idle, times[i], 0.4f});
        whole.evaluate(*model, samples.data(), samples.size(), nullptr);
        partial.evaluate(*model, samples.data(), samples.size(), chains);
        for (int node : chains.nodes()) {
            const glm::mat4 &a = whole.global(node), &b = partial.global(node);
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r)
                    ASSERT_EQ(a[c][r], b[c][r]) << model->nodes[static_cast<size_t>(node)].name << " at " << times[i];
        }
    }
}

}  // namespace
}  // namespace sl
