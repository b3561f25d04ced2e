// The phone's vibration. Desktops have none: the request is counted (tests and the report can see it)
// and nothing else happens. The player can turn vibration off in the settings; a request is then dropped.
#pragma once

#include "game/player_settings.h"

class Haptics {
public:
    static void vibrate() {
        if (PlayerSettings::vibration()) ++count_;
    }
    static int vibrations() { return count_; }

private:
    static inline int count_ = 0;
};
