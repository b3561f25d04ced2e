// Plays named keyframe clips on an object and its descendants.
//
// Each clip has a state (AnimationState: speed, time, weight, layer, wrap mode). play(name) starts a clip
// at full weight and stops the other clips of its layer (or all of them); crossFade(name, t) fades it in
// over t seconds while the others of its layer (or all) fade out and stop. A clip already playing goes on
// from where it is; a stopped one starts from its time (0 unless set: stopping rewinds). Layers mix as
// described in pose_blender.h. With playAutomatically the default clip plays whenever the component
// becomes enabled.
//
// Time: every state advances by the world's scaled delta times its own speed, in the late update, so it
// freezes at time scale 0 and runs backwards at a negative speed. Nothing happens while the component is
// disabled or its object inactive (calls still change the states; they take effect when it runs again).
//
// Keyframe events call a method by name on the components of this object (as a message: no receiver is
// fine) when the playhead passes their time: exactly once per pass, also when one frame steps over several
// of them or over a whole loop, also backwards, in the order they are passed. The rules are in
// event_crossings.h. Clips added or removed from inside an event take effect after this frame's step.
//
// Document fields: "clips" (a list of clips, see animation_clip.h), "defaultClip", "playAutomatically"
// (true), "wrapMode" ("default"). Methods by name: "play" (a clip name; none: the default clip),
// "crossFade" (a clip name, 0.3 s), "stop", "rewind".
// Depends on: animation_clip.h, animation_state.h, pose_blender.h, engine/core/component.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/motion/animation_clip.h"
#include "engine/motion/animation_state.h"
#include "engine/motion/pose_blender.h"

namespace sl {

enum class PlayMode { StopSameLayer, StopAll };

class Animation : public Component {
    SL_COMPONENT(Animation, Component)

public:
    Animation() = default;
    Animation(const Animation& other);  // a copy drives its own object's transforms

    std::string defaultClip;
    bool playAutomatically = true;

    // --- clips -------------------------------------------------------------------------------------
    // Adds a clip, or replaces the clip of the same name (its state keeps playing).
    void addClip(AnimationClip clip);
    bool removeClip(std::string_view name);
    const AnimationClip* clip(std::string_view name) const;
    size_t clipCount() const { return clips_.size(); }
    bool exists(std::string_view name) const { return clip(name) != nullptr; }

    // --- playing -----------------------------------------------------------------------------------
    // False (with a log line) when there is no such clip.
    bool play(PlayMode mode = PlayMode::StopSameLayer);  // the default clip
    bool play(std::string_view name, PlayMode mode = PlayMode::StopSameLayer);
    bool crossFade(std::string_view name, float fadeSeconds = 0.3f, PlayMode mode = PlayMode::StopSameLayer);
    void stop();
    void stop(std::string_view name);
    void rewind();
    void rewind(std::string_view name);
    bool isPlaying() const;
    bool isPlaying(std::string_view name) const;
    // Writes the pose of the current states to the transforms now, without moving time or firing events.
    void sample();

    // --- states ------------------------------------------------------------------------------------
    AnimationState* state(std::string_view name);
    const AnimationState* state(std::string_view name) const;
    size_t stateCount() const {
        ensureBuilt();
        return states_.size();
    }
    AnimationState* stateAt(size_t index) {
        ensureBuilt();
        return index < states_.size() ? handOut(states_[index]) : nullptr;
    }
    // Every state in clip order, for a reader that goes through them all each frame.
    const std::vector<AnimationState>& states() const {
        ensureBuilt();
        return states_;
    }
    // The indices (ascending, so in clip order) of the states that may be playing: every enabled one, and
    // maybe a few that are not (check enabled()). A character has dozens of clips and plays one or two, so
    // a reader that goes through this list each frame skips the idle ones.
    const std::vector<uint32_t>& playingStates() const {
        ensureBuilt();
        return playing_;
    }
    // Bumped whenever the states are rebuilt (a clip added or removed): indices kept by a reader refer to
    // the states of one build only.
    uint32_t statesBuild() const {
        ensureBuilt();
        return statesBuild_;
    }
    // Shorthands on one state; a missing clip reads 0 and ignores the write.
    float length(std::string_view name) const;
    float normalizedTime(std::string_view name) const;
    void setNormalizedTime(std::string_view name, float t);
    float speed(std::string_view name) const;
    void setSpeed(std::string_view name, float speed);

    // The wrap mode of states left at Default. Setting it puts every state back to Default, as a
    // blanket "all clips loop" does.
    WrapMode wrapMode() const { return wrapMode_; }
    void setWrapMode(WrapMode mode);

protected:
    void onEnabled() override;
    void onLateUpdate() override;

private:
    // By-name entry points for documents.
    void playByName(std::string name);
    void crossFadeByName(std::string name);

    void ensureBuilt() const;
    // Puts a state on the list of those that may play (kept in index order).
    void list(AnimationState& s) const;
    // A state whose pointer leaves the component may be enabled behind its back: it stays listed.
    AnimationState* handOut(AnimationState& s) {
        s.handedOut_ = true;
        list(s);
        return &s;
    }
    // Drops the listed states that no longer play (and are not handed out).
    void pruneListed();
    int findState(std::string_view name) const;
    void stopState(AnimationState& s);
    void advance(size_t index, float dt);
    WrapMode effectiveWrap(const AnimationState& s) const;
    float sampleTime(const AnimationState& s) const;
    void blend();
    void applyPendingClipChanges();

    std::vector<AnimationClip> clips_;
    WrapMode wrapMode_ = WrapMode::Default;

    // Built from the clips; `mutable` so that const queries can build them on first use.
    mutable std::vector<AnimationState> states_;
    mutable PoseBlender blender_;
    mutable bool dirty_ = true;
    mutable uint32_t statesBuild_ = 0;
    mutable std::vector<PoseBlender::Input> inputs_;
    mutable std::vector<uint32_t> playing_;  // see playingStates()

    bool dispatching_ = false;
    struct PendingClipChange {
        bool remove;
        AnimationClip clip;
    };
    std::vector<PendingClipChange> pending_;
};

}  // namespace sl
