// Draws a loaded model at its object's pose, posed by the clips its character plays.
//
// The clips: the Animation component on this object or the nearest parent (the character's own) is
// mirrored each late update, state by state: a playing state whose name the model also has is sampled at
// the state's time and weight, so cross-fades, pauses and slow motion carry over as they are. A clip with
// a stride (walks and runs) is played by the distance the object covers instead, so the feet do not
// slide; standing still it falls back to the state's time. Without an Animation, "clip" loops by itself.
//
// Cost: a headless run never draws, so only the bone chains that BoneFollowers (colliders) follow are
// worked out, and only on demand: the late update records the samples and leaves the followers' pose
// pending; the followers' transforms are the pose's PoseSource, so the first read of one of them (or of
// anything below them: a collider's physics sync, a shot's ray, a component asking where the head is)
// poses them all from those samples. A crowd nobody looks at costs its samples. The whole pose and the
// skinning matrices are made only when a frame is built.
//
// Document fields: "model" (a name under assets/models, without ".glb"), "variants" (models to choose from
// instead: the choice goes by the object's path in the scene, so it is the same in every run and uses no
// random numbers), "tint" (multiplies the model's colours), "lit" (true), "clip" (played when there is no
// Animation), "clipSpeed" (1).
// Depends on: engine/core, engine/motion (Animation), model_library.h, model_pose.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/pose_snapshot.h"
#include "engine/model/model_pose.h"
#include "engine/model/pose_reach.h"

namespace sl {

class Animation;
class AnimationState;
class BoneFollower;
class RenderFrame;

class ModelRenderer : public Component, public PoseSource, public PoseSnapshot {
    SL_COMPONENT(ModelRenderer, Component)
public:
    ModelRenderer() = default;
    ModelRenderer(const ModelRenderer& other);  // the fields; a copy's followers register with it
    ~ModelRenderer() override;

    std::string model;
    std::vector<std::string> variants;
    glm::vec4 tint{1.0f};
    bool lit = true;
    std::string clip;
    float clipSpeed = 1.0f;

    // Reads ahead the models that the animated renderers below `root` (active or not) read when they are
    // enabled, each as the renderer will choose it: a level's people are read while its scene loads, behind
    // the loading screen, instead of in the level's first frame. Only the shared model cache is filled;
    // scenery still waits until it is first drawn.
    static void readModelsBelow(const GameObject& root);

    // The model, read on first need: scenery (no clips, no bones followed) is read only when first drawn, so
    // a headless run never reads it.
    const ModelAsset* asset() {
        load();
        return asset_.get();
    }
    const ModelAsset* asset() const { return asset_.get(); }  // as read so far
    // The samples of the last late update (what the pose is made of).
    const std::vector<ClipSample>& samples() const { return samples_; }
    // A node's pose in world space as of the last late update; false for an unknown or unfollowed bone.
    bool boneWorld(int node, glm::mat4& out) const;
    // Whether the followers' pose waits for its first reader (tests and benchmarks look).
    bool posePending() const { return poseStale(); }

    void addToFrame(RenderFrame& frame);
    void addFollower(BoneFollower& follower);
    void removeFollower(BoneFollower& follower);

protected:
    void onEnabled() override;
    void onDisabled() override;
    void onLateUpdate() override;

private:
    void load();
    void gatherSamples();
    glm::vec3 strideOrigin() const;
    void moveFollowers();
    void pose() override;
    bool poseReach(const Transform& posed, glm::vec3& min, glm::vec3& max, uint32_t& version) const override;
    uint32_t reachVersion() const override { return reachClip_ == -2 ? 0 : reachVersion_; }
    uint32_t snapshotPose() override;
    bool snapshotLocal(const Transform& posed, uint32_t snapshot, glm::vec3& position, glm::quat& rotation) override;
    // The followers whose transforms this renderer poses (their PoseSource): the link is kept from both
    // sides by plain pointers and broken by whichever goes first, so neither can point at a freed one.
    friend class BoneFollower;
    void claim(BoneFollower& follower);
    void release(BoneFollower& follower);
    void releaseAll();
    void rebuildNeeded();
    int clipIndex(const std::string& name);
    void bindClips();

    std::shared_ptr<const ModelAsset> asset_;
    std::string loadedName_;
    bool loadTried_ = false;
    Ref<Animation> animation_;
    std::vector<ClipSample> samples_;
    std::vector<std::pair<std::string, int>> clipNames_;  // clip name to model clip, looked up once
    std::vector<int> stateClips_;                          // Animation state index to model clip (-1: none)
    uint32_t stateClipsBuild_ = 0;                         // the Animation's states build stateClips_ is of
    std::vector<Ref<BoneFollower>> followers_;
    std::vector<BoneFollower*> claimed_;
    std::vector<uint8_t> needed_;
    PoseChains chains_;   // the followed chains' nodes and channels, kept with needed_
    ModelPose pose_;      // the followed chains, each late update
    ModelPose drawPose_;  // the whole pose, when a frame is built
    // The model's own place as of the last late update: the pending pose is put there.
    NodePose posedLocal_;
    glm::mat4 posedWorld_{1.0f};  // only for followers that are not beside the model
    // Where the pending pose may put each follower: known while one clip plays (whatever its weight, the
    // first sample sets the pose) or none,
    // from the model's per-clip boxes; a cross-fade has no such bound, and the physics poses to know.
    std::shared_ptr<PoseReach> reach_;
    int reachClip_ = -2;  // the one clip, -1 the rest pose, -2 no bound
    NodePose reachLocal_;
    uint32_t reachVersion_ = 1;
    struct FollowerReach {
        const Transform* transform;
        uint32_t version;
        glm::vec3 min, max;
    };
    mutable std::vector<FollowerReach> reachCache_;
    // The pending pose's inputs as the physics last saw them (see PoseSnapshot).
    uint32_t generation_ = 1;  // bumped by each late update that leaves a new pose pending
    uint32_t snapshotGeneration_ = 0;
    std::vector<ClipSample> snapshotSamples_;
    NodePose snapshotLocal_;
    ModelPose snapshotPose_;
    double ownClock_ = 0.0;
    double cycles_ = 0.0;  // distance covered over the stride, for clips with one
    glm::vec3 lastPosition_{0.0f};
    bool hasLastPosition_ = false;
};

}  // namespace sl
