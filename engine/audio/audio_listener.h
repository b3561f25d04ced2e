// Where the world is heard from: put one on the camera's object. 3-D sources are attenuated by their
// distance to it and panned by their side of it (its right-hand direction). With several enabled, the
// one enabled last hears; with none, the world is heard from the origin facing +Z.
// Depends on: engine/core/component.h. No fields.
#pragma once

#include "engine/core/component.h"

namespace sl {

class AudioListener : public Component {
    SL_COMPONENT(AudioListener, Component)

public:
    AudioListener() = default;
    AudioListener(const AudioListener& other) : Component(other) {}

protected:
    void onEnabled() override;
    void onDisabled() override;
};

}  // namespace sl
