#include "engine/model/model_renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/world.h"
#include "engine/model/clip_time.h"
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

namespace {
// The model a renderer reads when enabled: one of its variants by its path, or its own.
const std::string& chosenModel(const ModelRenderer& r) {
    return r.variants.empty() ? r.model : r.variants[pathHash(r.transform()) % r.variants.size()];
}
}  // namespace

// A copy draws the same model with the same clips; its own followers (the copy's colliders) register with it
// when they are enabled, and it never moves the original's.
ModelRenderer::ModelRenderer(const ModelRenderer& other)
    : Component(other),
      PoseSource(),
      model(other.model),
      variants(other.variants),
      tint(other.tint),
      lit(other.lit),
      clip(other.clip),
      clipSpeed(other.clipSpeed),
      asset_(other.asset_),
      loadedName_(other.loadedName_),
      loadTried_(other.loadTried_),
      samples_(other.samples_),
      clipNames_(other.clipNames_),
      ownClock_(other.ownClock_),
      cycles_(other.cycles_) {}

ModelRenderer::~ModelRenderer() { releaseAll(); }

void ModelRenderer::claim(BoneFollower& follower) {
    if (follower.poser_ == this) return;
    if (follower.poser_) follower.poser_->release(follower);
    follower.poser_ = this;
    claimed_.push_back(&follower);
    follower.transform().setPoseSource(this);
}

void ModelRenderer::release(BoneFollower& follower) {
    if (follower.poser_ != this) return;
    follower.poser_ = nullptr;
    claimed_.erase(std::remove(claimed_.begin(), claimed_.end(), &follower), claimed_.end());
    if (follower.transform().poseSource() == this) follower.transform().setPoseSource(nullptr);
}

void ModelRenderer::releaseAll() {
    for (BoneFollower* follower : claimed_) {
        follower->poser_ = nullptr;
        if (follower->transform().poseSource() == this) follower->transform().setPoseSource(nullptr);
    }
    claimed_.clear();
    reachCache_.clear();
}

void ModelRenderer::readModelsBelow(const GameObject& root) {
    std::vector<ModelRenderer*> renderers;
    root.getComponentsInChildren<ModelRenderer>(renderers, true);
    for (const ModelRenderer* r : renderers) {
        if (r->asset_ || (r->clip.empty() && !r->gameObject().getComponentInParent<Animation>())) continue;
        if (const std::string& name = chosenModel(*r); !name.empty()) ModelLibrary::get(name);
    }
}

void ModelRenderer::load() {
    if (loadTried_ && loadedName_ == model) return;  // a model that cannot be read is tried once per enabling
    loadTried_ = true;
    ensurePosed();  // a pending pose is of the model read so far
    asset_ = ModelLibrary::get(model);
    reach_ = PoseReach::of(asset_);
    ++reachVersion_;
    loadedName_ = model;
    clipNames_.clear();
    stateClips_.clear();
    for (const Ref<BoneFollower>& f : followers_)
        if (BoneFollower* follower = f.get()) follower->bind();
    rebuildNeeded();
    bindClips();
}

void ModelRenderer::bindClips() {
    // The clip lookups and the sample lists are made now, while the model is read, so that play allocates
    // nothing for them.
    if (!asset_) return;
    if (!clip.empty()) clipIndex(clip);
    const Animation* anim = animation_.get();
    if (!anim) return;
    if (stateClips_.size() != anim->stateCount() || stateClipsBuild_ != anim->statesBuild()) {
        const std::vector<AnimationState>& states = anim->states();
        stateClips_.resize(states.size());
        for (size_t i = 0; i < states.size(); ++i) stateClips_[i] = asset_->findClip(states[i].name());
        stateClipsBuild_ = anim->statesBuild();
    }
    samples_.reserve(stateClips_.size());
    snapshotSamples_.reserve(stateClips_.size());
}

void ModelRenderer::onEnabled() {
    if (!variants.empty() && !asset_) model = chosenModel(*this);
    if (!asset_) loadTried_ = false;
    animation_ = getComponentInParent<Animation>();
    stateClips_.clear();  // indices of this Animation's states, looked up again
    // Something that moves (clips to play, colliders on its bones) reads its model now; still scenery waits
    // until it is first drawn or asked for.
    if (animation_ || !clip.empty() || !followers_.empty() || asset_) load();
    bindClips();  // this Animation's states (load() made them only for a model read just now)
    hasLastPosition_ = false;
    for (const Ref<BoneFollower>& f : followers_)
        if (BoneFollower* follower = f.get()) claim(*follower);
    world().system<ModelScene>().add(*this);
}

void ModelRenderer::onDisabled() {
    // The followers keep the last pose worked out for them, as they did when it was made at once.
    ensurePosed();
    releaseAll();
    if (ModelScene* scene = world().findSystem<ModelScene>()) scene->remove(*this);
}

int ModelRenderer::clipIndex(const std::string& name) {
    for (const auto& [known, index] : clipNames_)
        if (known == name) return index;
    const int index = asset_ ? asset_->findClip(name) : -1;
    clipNames_.emplace_back(name, index);
    return index;
}

glm::vec3 ModelRenderer::strideOrigin() const {
    // transform().position(), without making the world matrices of the objects that carry the model at
    // their origin (a person's model sits at its body's, the body at the root's): such an object's world
    // position is its parent's world translation, so the first ancestor placed off its parent's origin gives
    // the same numbers, worked out as the world matrix would work them out.
    const Transform* t = &transform();
    while (t->parent() && t->localPosition() == glm::vec3(0.0f) && !t->poseSource()) t = t->parent();
    if (t == &transform() || t->poseSource()) return transform().position();
    if (!t->parent()) return t->localPosition();
    const glm::mat4 parent = t->parent()->localToWorld();
    const glm::vec3& l = t->localPosition();
    return glm::vec3(parent[0] * l.x + parent[1] * l.y + parent[2] * l.z + parent[3]);
}

void ModelRenderer::gatherSamples() {
    samples_.clear();
    const ModelAsset* a = asset_.get();
    if (!a) return;
    const double dt = world().clock().deltaTime();
    // The distance covered since the last frame drives the clips with a stride.
    const glm::vec3 here = strideOrigin();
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
        // The model clip of each state, by index, worked out at bind and again after each build of the
        // states (a clip added or removed rebuilds them, and the names are looked up again).
        if (stateClips_.size() != states.size() || stateClipsBuild_ != anim->statesBuild()) bindClips();
        for (uint32_t i : anim->playingStates()) {
            const AnimationState& s = states[i];
            if (!s.enabled() || s.weight() <= 0.0f) continue;
            const int index = i < stateClips_.size() ? stateClips_[i] : -1;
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
        else if (c.loop && c.length > 0.0f) sample.time = loopClipTime(sample.time, c.length);
    }
}

void ModelRenderer::onLateUpdate() {
    if (!animation_ && clip.empty() && followers_.empty()) return;  // still scenery: no pose to keep
    gatherSamples();
    if (followers_.empty() || !asset_) return;
    // The pose waits for its first reader; what it is made of is kept as it stands now.
    const Transform& self = transform();
    posedLocal_.translation = self.localPosition();
    posedLocal_.rotation = self.localRotation();
    posedLocal_.scale = self.localScale();
    bool worldNeeded = false;
    for (const Ref<BoneFollower>& f : followers_)
        if (BoneFollower* follower = f.get()) {
            Transform& t = follower->transform();
            t.poseInvalidated();
            worldNeeded = worldNeeded || t.parent() != self.parent();
        }
    if (worldNeeded) posedWorld_ = self.localToWorld();
    const int clipNow = samples_.empty() ? -1 : samples_.size() == 1 ? samples_[0].clip : -2;
    const NodePose& l = posedLocal_;
    if (clipNow != reachClip_ || l.translation != reachLocal_.translation || l.rotation != reachLocal_.rotation ||
        l.scale != reachLocal_.scale) {
        reachClip_ = clipNow;
        reachLocal_ = l;
        ++reachVersion_;
    }
    ++generation_;
    markPoseStale();
}

uint32_t ModelRenderer::snapshotPose() {
    if (snapshotGeneration_ != generation_) {
        snapshotGeneration_ = generation_;
        snapshotSamples_ = samples_;  // a few samples: no allocation once it has held as many
        snapshotLocal_ = posedLocal_;
    }
    return snapshotGeneration_;
}

bool ModelRenderer::snapshotLocal(const Transform& posed, uint32_t snapshot, glm::vec3& position, glm::quat& rotation) {
    if (snapshot != snapshotGeneration_ || !asset_) return false;
    BoneFollower* follower = nullptr;
    for (BoneFollower* f : claimed_)
        if (&f->transform() == &posed) follower = f;
    if (!follower || posed.parent() != transform().parent()) return false;
    if (snapshot == generation_) {
        // The pose pending now is the one of the snapshot: make it, and read it back.
        ensurePosed();
        position = posed.localPosition();
        rotation = posed.localRotation();
        return true;
    }
    // A newer pose is pending (or made): work out the snapshot's on the side, as followLocal would place it.
    const int node = follower->node();
    if (node < 0 || static_cast<size_t>(node) >= asset_->nodes.size()) return false;
    snapshotPose_.evaluate(*asset_, snapshotSamples_.data(), snapshotSamples_.size(), chains_);
    if (static_cast<size_t>(node) >= snapshotPose_.nodeCount()) return false;
    BoneFollower::placeLocal(snapshotLocal_.matrix() * snapshotPose_.global(node), follower->offset,
                             follower->followRotation, position, rotation);
    if (!follower->followRotation) rotation = posed.localRotation();
    return true;
}

bool ModelRenderer::poseReach(const Transform& posed, glm::vec3& min, glm::vec3& max, uint32_t& version) const {
    if (reachClip_ == -2 || !reach_ || !asset_ || reachClip_ >= static_cast<int>(asset_->clips.size())) return false;
    const BoneFollower* follower = nullptr;
    for (const BoneFollower* f : claimed_)
        if (&f->transform() == &posed) follower = f;
    // Only followers beside the model are placed in their parent's space by the pose alone.
    if (!follower || follower->node() < 0 || static_cast<size_t>(follower->node()) >= asset_->nodes.size() ||
        posed.parent() != transform().parent())
        return false;
    FollowerReach* entry = nullptr;
    for (FollowerReach& r : reachCache_)
        if (r.transform == &posed) entry = &r;
    if (!entry) entry = &reachCache_.emplace_back(FollowerReach{&posed, 0, {}, {}});
    if (entry->version != reachVersion_) {
        const PoseReach::Box& box = reach_->box(*asset_, reachClip_, follower->node());
        // The offset turns with the bone: any direction, its length at most.
        const glm::vec3 grow(glm::length(follower->offset));
        const glm::vec3 lo = box.min - grow, hi = box.max + grow;
        const glm::mat4 inParent = reachLocal_.matrix();
        entry->min = glm::vec3(std::numeric_limits<float>::max());
        entry->max = -entry->min;
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 p(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z);
            const glm::vec3 q(inParent * glm::vec4(p, 1.0f));
            entry->min = glm::min(entry->min, q);
            entry->max = glm::max(entry->max, q);
        }
        entry->version = reachVersion_;
    }
    min = entry->min;
    max = entry->max;
    version = reachVersion_;
    return true;
}

void ModelRenderer::pose() {
    if (followers_.empty() || !asset_) return;
    pose_.evaluate(*asset_, samples_.data(), samples_.size(), chains_);
    moveFollowers();
}

void ModelRenderer::moveFollowers() {
    // Followers beside the model (children of the same parent, as a character's colliders are) take the
    // bone's pose in that parent's space: no world matrices, no inverses. Others go by world space.
    const Transform& self = transform();
    const glm::mat4 inParent = posedLocal_.matrix();
    for (const Ref<BoneFollower>& f : followers_) {
        BoneFollower* follower = f.get();
        if (!follower || follower->node() < 0 || static_cast<size_t>(follower->node()) >= pose_.nodeCount()) continue;
        if (follower->transform().parent() == self.parent()) {
            follower->followLocal(inParent * pose_.global(follower->node()));
            continue;
        }
        follower->follow(posedWorld_ * pose_.global(follower->node()));
    }
}

bool ModelRenderer::boneWorld(int node, glm::mat4& out) const {
    const_cast<ModelRenderer*>(this)->ensurePosed();
    if (node < 0 || static_cast<size_t>(node) >= needed_.size() || !needed_[node]) return false;
    if (static_cast<size_t>(node) >= pose_.nodeCount()) return false;
    out = transform().localToWorld() * pose_.global(node);
    return true;
}

void ModelRenderer::addFollower(BoneFollower& follower) {
    ensurePosed();  // the followers so far take the pose they are owed before the set changes
    followers_.erase(std::remove_if(followers_.begin(), followers_.end(), [](const Ref<BoneFollower>& f) { return !f; }),
                     followers_.end());
    followers_.push_back(&follower);
    if (isActiveAndEnabled()) claim(follower);
    ++reachVersion_;
    load();
    rebuildNeeded();
}

void ModelRenderer::removeFollower(BoneFollower& follower) {
    ensurePosed();
    release(follower);
    ++reachVersion_;
    reachCache_.clear();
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
    if (!followers_.empty()) {
        pose_.reserve(*asset_);
        snapshotPose_.reserve(*asset_);
    }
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
