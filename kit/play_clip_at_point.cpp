#include "kit/play_clip_at_point.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"

void playClipAtPoint(sl::World& world, const sl::ClipPtr& clip, glm::vec3 position, float volume, float pitch) {
    if (!clip) return;
    sl::GameObject& holder = world.createObject("OneShotAudio");
    holder.transform().setPosition(position);
    auto* source = holder.addComponent<sl::AudioSource>();
    source->playOnAwake = false;
    source->spatialBlend = 1.f;
    source->pitch = pitch;
    source->playOneShot(clip, volume);
    // Gone a little after the clip ends (scaled time: at a standstill it simply waits).
    const double length = clip->lengthSeconds() / std::max(0.05f, pitch);
    world.destroy(holder, length + 0.1);
}
