// Draws a loaded model at its object's pose, posed by the clips its character plays.
//
// The clips: the Animation component on this object or the nearest parent (the character's own) is
// mirrored each late update, state by state: a playing state whose name the model also has is sampled at
// the state's time and weight, so cross-fades, pauses and slow motion carry over as they are. A clip with
// a stride (walks and runs) is played by the distance the object covers instead, so the feet do not
// slide; standing still it falls back to the state's time. Without an Animation, "clip" loops by itself.
//
// Cost: a headless run never draws, so only the bone chains that BoneFollowers (colliders) follow are
// worked out each frame; the whole pose and the skinning matrices are made only when a frame is built.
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
#include "engine/model/model_pose.h"

namespace sl {

class Animation;
class AnimationState;
class BoneFollower;
class RenderFrame;

class ModelRenderer : public Component {
    SL_COMPONENT(ModelRenderer, Component)
public:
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
    void moveFollowers();
    void rebuildNeeded();
    int clipIndex(const std::string& name);
    int stateClip(const Animation& anim, size_t state, const AnimationState& s);

    std::shared_ptr<const ModelAsset> asset_;
    std::string loadedName_;
    bool loadTried_ = false;
    Ref<Animation> animation_;
    std::vector<ClipSample> samples_;
    std::vector<std::pair<std::string, int>> clipNames_;  // clip name to model clip, looked up once
    std::vector<int> stateClips_;                          // Animation state index to model clip (-2: not yet)
    uint32_t stateClipsBuild_ = 0;                         // the Animation's states build stateClips_ is of
    std::vector<Ref<BoneFollower>> followers_;
    std::vector<uint8_t> needed_;
    PoseChains chains_;   // the followed chains' nodes and channels, kept with needed_
    ModelPose pose_;      // the followed chains, each late update
    ModelPose drawPose_;  // the whole pose, when a frame is built
    double ownClock_ = 0.0;
    double cycles_ = 0.0;  // distance covered over the stride, for clips with one
    glm::vec3 lastPosition_{0.0f};
    bool hasLastPosition_ = false;
};

}  // namespace sl
