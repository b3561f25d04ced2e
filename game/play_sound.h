// Sound triggers bound to screen animations by name.
// Depends on: sound_manager.h.
#pragma once

#include "engine/core/component.h"

class PlaySound : public sl::Component {
    SL_COMPONENT(PlaySound, sl::Component)
public:
    void PlayLevelSound();
    void PlayStampSound();
};

class ScratchHandler : public sl::Component {
    SL_COMPONENT(ScratchHandler, sl::Component)
public:
    void PlayScratchSound();
    void StopScratchSound();
};
