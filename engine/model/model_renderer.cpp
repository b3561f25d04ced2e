#include "engine/model/model_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/model/bone_follower.h"
#include "engine/model/model_library.h"
#include "engine/model/model_scene.h"
#include "engine/motion/animation.h"
#include "engine/render_model/render_field_traits.h"
#include "engine/render_model/render_frame.h"

namespace sl {

SL_DEFINE_COMPONENT(ModelRenderer, Component) {
    t.field("model", &ModelRenderer::model)
        .field("variants", &ModelRenderer::variants)
        .field("tint", &ModelRenderer::tint)
        .field("lit", &ModelRenderer::lit)
        .field("clip", &ModelRenderer::clip)
        .field("clipSpeed", &ModelRenderer::clipSpeed);
}

namespace {
// FNV-1a over the names from the scene root down to this object.
uint64_t pathHash(const Transform& t) {
    const uint64_t parent = t.parent() ? pathHash(*t.parent()) : 1469598103934665603ull;
    uint64_t h = parent ^ '/';
    h *= 1099511628211ull;
    for (char c : t.gameObject().name()) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

// Below this speed (m/s) a walking clip plays by its own time: standing still, it is not pushed on.
constexpr float kMovingSpeed = 0.05f;
}  // namespace

void ModelRenderer::load() {
    if (loadTried_ && loadedName_ == model) return;  // a model that cannot be read is tried once per enabling
    loadTried_ = true;
    asset_ = ModelLibrary::get(model);
    loadedName_ = model;
    clipNames_.clear();
    stateClips_.clear();
    for (const Ref<BoneFollower>& f : followers_)
        if (BoneFollower* follower = f.get()) follower->bind();
    rebuildNeeded();
}

void ModelRenderer::onEnabled() {
    if (!variants.empty() && !asset_) model = variants[pathHash(transform()) % variants.size()];
    if (!asset_) loadTried_ = false;
    animation_ = getComponentInParent<Animation>();
    stateClips_.clear();  // indices of this Animation's states, looked up again
    // Something that moves (clips to play, colliders on its bones) reads its model now; still scenery waits
    // until it is first drawn or asked for.
    if (animation_ || !clip.empty() || !followers_.empty() || asset_) load();
    hasLastPosition_ = false;
    world().system<ModelScene>().add(*this);
}

void ModelRenderer::onDisabled() {
    if (ModelScene* scene = world().findSystem<ModelScene>()) scene->remove(*this);
}

int ModelRenderer::clipIndex(const std::string& name) {
    for (const auto& [known, index] : clipNames_)
        if (known == name) return index;
    const int index = asset_ ? asset_->findClip(name) : -1;
    clipNames_.emplace_back(name, index);
    return index;
}

int ModelRenderer::stateClip(const Animation& anim, size_t state, const AnimationState& s) {
    // The model clip of each Animation state, by index, worked out once per build of the states (a clip
    // added or removed rebuilds them, and the names are looked up again).
    if (stateClips_.size() != anim.stateCount() || stateClipsBuild_ != anim.statesBuild()) {
        stateClips_.assign(anim.stateCount(), -2);
        stateClipsBuild_ = anim.statesBuild();
    }
    int& index = stateClips_[state];
    if (index == -2) index = clipIndex(s.name());
    return index;
}

void ModelRenderer::gatherSamples() {
    samples_.clear();
    const ModelAsset* a = asset_.get();
    if (!a) return;
    const double dt = world().clock().deltaTime();
    // The distance covered since the last frame drives the clips with a stride.
    const glm::vec3 here = transform().position();
    float moved = 0.0f;
    if (hasLastPosition_) moved = glm::length(glm::vec2(here.x - lastPosition_.x, here.z - lastPosition_.z));
    lastPosition_ = here;
    hasLastPosition_ = true;
    const bool moving = dt > 0.0 && moved / dt > kMovingSpeed;

    // The playing states first (their clip, time and weight), then the time of each.
    Animation* anim = animation_.get();
    float stride = 0.0f;
    if (anim) {
        // Only the listed states can be playing (a character has dozens of clips and plays one or two).
        const std::vector<AnimationState>& states = anim->states();
        for (uint32_t i : anim->playingStates()) {
            const AnimationState& s = states[i];
            if (!s.enabled() || s.weight() <= 0.0f) continue;
            const int index = stateClip(*anim, i, s);
            if (index < 0) continue;
            stride = std::max(stride, a->clips[index].stride);
            samples_.push_back({index, static_cast<float>(s.time()), s.weight()});
        }
    } else if (!clip.empty()) {
        ownClock_ += dt * clipSpeed;
        const int index = clipIndex(clip);
        if (index >= 0) {
            stride = a->clips[index].stride;
            samples_.push_back({index, static_cast<float>(ownClock_), 1.0f});
        }
    }
    if (stride > 0.0f && moving) cycles_ += moved / stride;
    for (ClipSample& sample : samples_) {
        const ModelClip& c = a->clips[sample.clip];
        if (c.stride > 0.0f && moving) sample.time = static_cast<float>(cycles_ - std::floor(cycles_)) * c.length;
        else if (c.loop && c.length > 0.0f) sample.time = std::fmod(std::fmod(sample.time, c.length) + c.length, c.length);
    }
}

void ModelRenderer::onLateUpdate() {
    if (!animation_ && clip.empty() && followers_.empty()) return;  // still scenery: no pose to keep
    gatherSamples();
    if (followers_.empty() || !asset_) return;
    pose_.evaluate(*asset_, samples_.data(), samples_.size(), chains_);
    moveFollowers();
}

void ModelRenderer::moveFollowers() {
    // Followers beside the model (children of the same parent, as a character's colliders are) take the
    // bone's pose in that parent's space: no world matrices, no inverses. Others go by world space.
    const Transform& self = transform();
    NodePose local;
    local.translation = self.localPosition();
    local.rotation = self.localRotation();
    local.scale = self.localScale();
    const glm::mat4 inParent = local.matrix();
    bool haveWorld = false;
    glm::mat4 world(1.0f);
    for (const Ref<BoneFollower>& f : followers_) {
        BoneFollower* follower = f.get();
        if (!follower || follower->node() < 0 || static_cast<size_t>(follower->node()) >= pose_.nodeCount()) continue;
        if (follower->transform().parent() == self.parent()) {
            follower->followLocal(inParent * pose_.global(follower->node()));
            continue;
        }
        if (!haveWorld) {
            world = self.localToWorld();
            haveWorld = true;
        }
        follower->follow(world * pose_.global(follower->node()));
    }
}

bool ModelRenderer::boneWorld(int node, glm::mat4& out) const {
    if (node < 0 || static_cast<size_t>(node) >= needed_.size() || !needed_[node]) return false;
    if (static_cast<size_t>(node) >= pose_.nodeCount()) return false;
    out = transform().localToWorld() * pose_.global(node);
    return true;
}

void ModelRenderer::addFollower(BoneFollower& follower) {
    followers_.erase(std::remove_if(followers_.begin(), followers_.end(), [](const Ref<BoneFollower>& f) { return !f; }),
                     followers_.end());
    followers_.push_back(&follower);
    load();
    rebuildNeeded();
}

void ModelRenderer::removeFollower(BoneFollower& follower) {
    followers_.erase(std::remove_if(followers_.begin(), followers_.end(),
                                    [&](const Ref<BoneFollower>& f) { return !f || f.get() == &follower; }),
                     followers_.end());
    rebuildNeeded();
}

void ModelRenderer::rebuildNeeded() {
    needed_.assign(asset_ ? asset_->nodes.size() : 0, 0);
    if (!asset_) {
        chains_.clear();
        return;
    }
    for (const Ref<BoneFollower>& f : followers_)
        if (const BoneFollower* follower = f.get(); follower && follower->node() >= 0) markChain(*asset_, follower->node(), needed_);
    chains_.build(*asset_, needed_);
}

void ModelRenderer::addToFrame(RenderFrame& frame) {
    load();
    const ModelAsset* a = asset_.get();
    if (!a) return;
    drawPose_.evaluate(*a, samples_.data(), samples_.size(), nullptr);
    const glm::mat4 world = transform().localToWorld();
    const float scale = std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                                  glm::length(glm::vec3(world[2]))});
    const auto layer = static_cast<uint8_t>(gameObject().layer());
    for (size_t n = 0; n < a->nodes.size(); ++n) {
        const ModelNode& node = a->nodes[n];
        if (node.mesh < 0 || node.mesh >= static_cast<int>(a->meshes.size())) continue;
        ModelDraw draw;
        draw.tint = tint;
        draw.layer = layer;
        draw.lit = lit;
        if (node.skin >= 0) {
            draw.world = world;
            draw.firstJoint = static_cast<uint32_t>(frame.jointMatrices.size());
            drawPose_.appendJointMatrices(*a, node.skin, frame.jointMatrices);
            draw.jointCount = static_cast<uint32_t>(frame.jointMatrices.size()) - draw.firstJoint;
            for (uint32_t j = draw.firstJoint; j < draw.firstJoint + draw.jointCount; ++j)
                frame.jointMatrices[j] = world * frame.jointMatrices[j];
        } else {
            draw.world = world * drawPose_.global(static_cast<int>(n));
        }
        for (const ModelMesh& mesh : a->meshes[node.mesh]) {
            draw.mesh = &mesh;
            // A skinned pose may stretch beyond the rest pose's sphere: a falling body, an arm held out.
            draw.boundsRadius = mesh.boundsRadius * scale * (node.skin >= 0 ? 1.6f : 1.0f);
            frame.models.push_back(draw);
        }
    }
}

}  // namespace sl
