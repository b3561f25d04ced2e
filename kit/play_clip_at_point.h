// Plays a clip once at a world point: a short-lived object with a 3-D audio source that removes itself
// once the clip has played (the way a die sound or a breaking pane is heard where it happens).
// Depends on: engine/audio (clip), glm. Does nothing without a clip.
#pragma once

#include <glm/vec3.hpp>

#include "engine/audio/audio_clip.h"

namespace sl {
class World;
}

void playClipAtPoint(sl::World& world, const sl::ClipPtr& clip, glm::vec3 position, float volume = 1.f,
                     float pitch = 1.f);
