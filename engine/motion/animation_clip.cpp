/*
 * Samples keyframe tracks at a given time, builds them through chainable key calls and reads whole
 * clips from JSON documents. addKey and event insert in time order, and sampling and duration rely
 * on that order. The document readers use the same two calls, so a document may list its keys and
 * events in any order. Bad input goes to r.fail, which the readers count on not to return.
 */
#include "engine/motion/animation_clip.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/transform.h"

namespace sl {
namespace {

// glm's constructor takes w first, while keys store x, y, z, w.
glm::quat toQuat(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }

// Spherical interpolation along the shorter arc.
glm::quat shortSlerp(glm::quat a, glm::quat b, float t) {
    // q and -q are the same rotation; a negative dot product means the pair as stored would turn
    // the long way round.
    if (glm::dot(a, b) < 0.f) b = -b;
    return glm::normalize(glm::slerp(a, b, t));
}

// Index of the first key later than `time`; the caller has ruled out the ends.
size_t segmentEnd(const std::vector<Keyframe>& keys, float time) {
    // With the ends ruled out the result lies between 1 and size - 1, so keys[hi - 1] exists. For
    // key times 0, 1, 1, 2 and time 1 it is 3: two keys at one time make a jump, and the later one
    // holds from there.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    return static_cast<size_t>(it - keys.begin());
}

}  // namespace

glm::vec3 AnimationTrack::sampleVector(float time) const {
    if (keys.empty()) return glm::vec3(0.f);
    if (time <= keys.front().time) return glm::vec3(keys.front().value);
    if (time >= keys.back().time) return glm::vec3(keys.back().value);
    size_t hi = segmentEnd(keys, time);
    const Keyframe& a = keys[hi - 1];
    const Keyframe& b = keys[hi];
    float span = b.time - a.time;
    // The share of the segment already covered: keys at 1 and 3 and time 1.5 give 0.25.
    float t = span > 0.f ? (time - a.time) / span : 1.f;
    return glm::vec3(a.value + (b.value - a.value) * t);
}

glm::quat AnimationTrack::sampleRotation(float time) const {
    if (property == TrackProperty::EulerRotation) {
        // Angles are interpolated one by one and only then converted, so keys at 0 and 360 degrees
        // make a full turn, where quaternion keys take the shorter arc. The track caches its last
        // conversion, which spares the work while the angles stand still.
        const glm::vec3 euler = sampleVector(time);
        if (!lastEulerKnown || euler != lastEuler) {
            lastEuler = euler;
            lastEulerRotation = quatFromEuler(euler);
            lastEulerKnown = true;
        }
        return lastEulerRotation;
    }
    if (keys.empty()) return glm::quat(1.f, 0.f, 0.f, 0.f);
    if (time <= keys.front().time) return glm::normalize(toQuat(keys.front().value));
    if (time >= keys.back().time) return glm::normalize(toQuat(keys.back().value));
    size_t hi = segmentEnd(keys, time);
    const Keyframe& a = keys[hi - 1];
    const Keyframe& b = keys[hi];
    float span = b.time - a.time;
    float t = span > 0.f ? (time - a.time) / span : 1.f;
    return shortSlerp(glm::normalize(toQuat(a.value)), glm::normalize(toQuat(b.value)), t);
}

void AnimationTrack::addKey(float time, const glm::vec4& value) {
    // Inserting after keys of the same time keeps those in the order they were added.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    keys.insert(it, Keyframe{time, value});
}

AnimationTrack& AnimationClip::track(const std::string& path, TrackProperty property) {
    for (auto& t : tracks)
        if (t.path == path && t.property == property) return t;
    // Growing the vector may move the tracks, so a reference returned earlier is good only until a
    // new track is added.
    tracks.push_back(AnimationTrack{path, property, {}});
    return tracks.back();
}

AnimationClip& AnimationClip::positionKey(const std::string& path, float time, const glm::vec3& p) {
    track(path, TrackProperty::Position).addKey(time, glm::vec4(p, 0.f));
    return *this;
}

AnimationClip& AnimationClip::eulerKey(const std::string& path, float time, const glm::vec3& degrees) {
    track(path, TrackProperty::EulerRotation).addKey(time, glm::vec4(degrees, 0.f));
    return *this;
}

AnimationClip& AnimationClip::rotationKey(const std::string& path, float time, const glm::quat& q) {
    track(path, TrackProperty::Rotation).addKey(time, glm::vec4(q.x, q.y, q.z, q.w));
    return *this;
}

AnimationClip& AnimationClip::scaleKey(const std::string& path, float time, const glm::vec3& s) {
    track(path, TrackProperty::Scale).addKey(time, glm::vec4(s, 0.f));
    return *this;
}

AnimationClip& AnimationClip::event(float time, std::string method, MethodArg arg) {
    auto it = std::upper_bound(events.begin(), events.end(), time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    events.insert(it, AnimationEvent{time, std::move(method), std::move(arg)});
    return *this;
}

float AnimationClip::duration() const {
    // A set length wins even if keys lie beyond it. Otherwise the latest key or event decides: a
    // last key at 1.5 and an event at 2 give 2.
    if (length > 0.f) return length;
    float end = 0.f;
    for (const auto& t : tracks)
        if (!t.keys.empty()) end = std::max(end, t.keys.back().time);
    if (!events.empty()) end = std::max(end, events.back().time);
    return end;
}

// --- documents -------------------------------------------------------------------------------------

void FieldTraits<WrapMode>::read(const FieldReader& r, WrapMode& v, LoadContext&) {
    const std::string name = r.asString();
    if (name == "default") v = WrapMode::Default;
    else if (name == "once") v = WrapMode::Once;
    else if (name == "loop") v = WrapMode::Loop;
    else if (name == "pingPong") v = WrapMode::PingPong;
    else if (name == "clampForever") v = WrapMode::ClampForever;
    else r.fail("expected \"default\", \"once\", \"loop\", \"pingPong\" or \"clampForever\"");
}

namespace {

TrackProperty readProperty(const FieldReader& r) {
    const std::string name = r.asString();
    if (name == "position") return TrackProperty::Position;
    // In documents, plain "rotation" means Euler angles.
    if (name == "rotation") return TrackProperty::EulerRotation;
    if (name == "quaternion") return TrackProperty::Rotation;
    if (name == "scale") return TrackProperty::Scale;
    r.fail("expected \"position\", \"rotation\", \"quaternion\" or \"scale\"");
}

glm::vec4 readKeyValue(const FieldReader& r, TrackProperty property) {
    if (property == TrackProperty::Rotation) {
        glm::vec4 q = r.asVec4();
        if (glm::length(q) < 1e-6f) r.fail("a quaternion key must not be zero");
        return q;
    }
    return glm::vec4(r.asVec3(), 0.f);
}

void readTrack(const FieldReader& r, AnimationTrack& track) {
    if (!r.isObject()) r.fail("a track is {\"path\", \"property\", \"keys\"}");
    if (r.has("path")) track.path = r.member("path").asString();
    // Read before the keys, because it decides whether their values have three numbers or four.
    track.property = readProperty(r.member("property"));
    FieldReader keys = r.member("keys");
    if (!keys.isArray()) keys.fail("expected an array of keys");
    for (size_t i = 0; i < keys.size(); ++i) {
        FieldReader k = keys.at(i);
        if (k.isArray()) {
            if (k.size() != 2) k.fail("a key is [time, value]");
            track.addKey(k.at(0).asFloat(), readKeyValue(k.at(1), track.property));
        } else if (k.isObject()) {
            track.addKey(k.member("time").asFloat(), readKeyValue(k.member("value"), track.property));
        } else {
            k.fail("a key is [time, value] or {\"time\", \"value\"}");
        }
    }
}

MethodArg readArg(const FieldReader& r) {
    const auto& j = r.json();
    if (j.is_boolean()) return j.get<bool>();
    // Integers are tested first, as is_number accepts them too: 3 arrives as an int and 3.0 as a
    // float.
    if (j.is_number_integer()) return j.get<int>();
    if (j.is_number()) return j.get<float>();
    if (j.is_string()) return j.get<std::string>();
    r.fail("an event argument is an integer, a float, a string or a bool");
}

}  // namespace

void FieldTraits<AnimationClip>::read(const FieldReader& r, AnimationClip& v, LoadContext& ctx) {
    if (!r.isObject()) r.fail("a clip is {\"name\", \"tracks\", \"events\", ...}");
    // A misspelt key is reported this way instead of being ignored.
    for (auto it = r.json().begin(); it != r.json().end(); ++it) {
        const std::string& key = it.key();
        if (key != "name" && key != "length" && key != "wrapMode" && key != "tracks" && key != "events")
            r.fail("unknown clip key \"" + key + "\"");
    }
    // Starting from a fresh clip drops whatever v held, so members left out of the document get
    // their defaults.
    v = AnimationClip(r.member("name").asString());
    if (r.has("length")) v.length = r.member("length").asFloat();
    if (r.has("wrapMode")) FieldTraits<WrapMode>::read(r.member("wrapMode"), v.wrapMode, ctx);
    if (r.has("tracks")) {
        FieldReader tracks = r.member("tracks");
        if (!tracks.isArray()) tracks.fail("expected an array of tracks");
        v.tracks.resize(tracks.size());
        // Each entry fills its own track, so two with the same path and property stay apart,
        // unlike keys added through track().
        for (size_t i = 0; i < tracks.size(); ++i) readTrack(tracks.at(i), v.tracks[i]);
    }
    if (r.has("events")) {
        FieldReader events = r.member("events");
        if (!events.isArray()) events.fail("expected an array of events");
        for (size_t i = 0; i < events.size(); ++i) {
            FieldReader e = events.at(i);
            v.event(e.member("time").asFloat(), e.member("method").asString(),
                    e.has("arg") ? readArg(e.member("arg")) : MethodArg{});
        }
    }
}

}  // namespace sl
