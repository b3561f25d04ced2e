// Makes the audio components known to scene documents by name ("AudioSource", "AudioListener"). A
// component type registers itself the first time it is used, so a program that loads documents naming
// them calls this once at start-up.
// Depends on: audio_source.h, audio_listener.h.
#pragma once

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"

namespace sl {

inline void registerAudioComponents() {
    AudioSource::staticType();
    AudioListener::staticType();
}

}  // namespace sl
