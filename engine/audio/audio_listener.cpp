/*
 * Enters the listener in its world's audio system while it is enabled.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"

namespace sl {

SL_DEFINE_COMPONENT(AudioListener, Component) {}

void AudioListener::onEnabled() { world().system<AudioSystem>().addListener(*this); }

void AudioListener::onDisabled() {
    // Without an audio system there is no list to leave.
    if (AudioSystem* audio = world().findSystem<AudioSystem>()) audio->removeListener(*this);
}

}  // namespace sl
