// A named clip of keyframed transform tracks plus keyframe events, built in code or read from a scene
// document (a clip list is an ordinary component field).
//
// A track drives one value of the animated object or of a descendant named by a relative path ("" is the
// object itself, "Arm/Hand" a grandchild): local position, local rotation (as Euler angles in degrees,
// interpolated per axis, or as quaternions, interpolated along the shorter arc) or local scale. Values
// between keys are linear; before the first key and after the last the end keys hold.
// An event calls a method by name on the components of the animated object, with an int, a float, a
// string, a bool or nothing.
//
// In a document:
//   {"name": "Open", "length": 1.0, "wrapMode": "once",
//    "tracks": [{"path": "Door", "property": "rotation", "keys": [[0, [0, 0, 0]], [1, [0, 90, 0]]]},
//               {"property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 1, 0]}]}],
//    "events": [{"time": 0.5, "method": "creak", "arg": 3}, {"time": 1, "method": "opened"}]}
// "property" is "position", "rotation" (Euler degrees), "quaternion" ([x, y, z, w]) or "scale". An event's
// "arg" is an integer (1), a float (1.0), a string or a bool; leave it out for none. "length" may be left
// out: the clip then ends at its last key or event.
// Depends on: method_arg.h, field_traits.h, glm.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/core/field_traits.h"
#include "engine/core/method_arg.h"

namespace sl {

// What happens past the end of a clip (or before its start, when playing backwards).
//   Once:         the clip stops at its end; its state rewinds.
//   Loop:         it starts again from the other end.
//   PingPong:     it turns around at each end.
//   ClampForever: it keeps playing, holding the end pose, until stopped.
//   Default:      take the animation's wrap mode, then the clip's; Once when both are Default.
enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };

enum class TrackProperty : uint8_t { Position, EulerRotation, Rotation, Scale };

struct Keyframe {
    float time = 0;
    glm::vec4 value{0.f};  // xyz for positions, scales and Euler angles; xyzw for quaternions
};

struct AnimationTrack {
    std::string path;  // relative to the animated object; "" is the object itself
    TrackProperty property = TrackProperty::Position;
    std::vector<Keyframe> keys;  // ascending time

    // Position, scale or Euler angles at `time` (xyz of the keys).
    glm::vec3 sampleVector(float time) const;
    // The rotation at `time`, for Euler and quaternion tracks alike.
    glm::quat sampleRotation(float time) const;
    // Inserts a key, keeping the keys in time order (a key at an existing time comes after it).
    void addKey(float time, const glm::vec4& value);

    // The last Euler angles turned into a rotation, and that rotation: a track that holds its angles (a
    // character standing upright) is not converted again each frame. Keyed by the angles themselves, so
    // it is never stale.
    mutable glm::vec3 lastEuler{0.f};
    mutable glm::quat lastEulerRotation{1.f, 0.f, 0.f, 0.f};
    mutable bool lastEulerKnown = false;
};

struct AnimationEvent {
    float time = 0;
    std::string method;
    MethodArg arg;
};

class AnimationClip {
public:
    AnimationClip() = default;
    explicit AnimationClip(std::string clipName, WrapMode wrap = WrapMode::Default)
        : name(std::move(clipName)), wrapMode(wrap) {}

    std::string name;
    WrapMode wrapMode = WrapMode::Default;
    float length = 0;  // 0 or less: the time of the last key or event
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  // ascending time

    // Builders for clips made in code; each returns the clip for chaining.
    AnimationClip& positionKey(const std::string& path, float time, const glm::vec3& localPosition);
    AnimationClip& eulerKey(const std::string& path, float time, const glm::vec3& localEulerDegrees);
    AnimationClip& rotationKey(const std::string& path, float time, const glm::quat& localRotation);
    AnimationClip& scaleKey(const std::string& path, float time, const glm::vec3& localScale);
    AnimationClip& event(float time, std::string method, MethodArg arg = {});
    AnimationClip& setLength(float seconds) {
        length = seconds;
        return *this;
    }

    // The playing length in seconds.
    float duration() const;
    // The track for (path, property), made when missing.
    AnimationTrack& track(const std::string& path, TrackProperty property);
};

template <>
struct FieldTraits<WrapMode> {
    static void read(const FieldReader& r, WrapMode& v, LoadContext&);
    static void remap(WrapMode&, const RemapTable&) {}
};

template <>
struct FieldTraits<AnimationClip> {
    static void read(const FieldReader& r, AnimationClip& v, LoadContext&);
    static void remap(AnimationClip&, const RemapTable&) {}
};

}  // namespace sl
