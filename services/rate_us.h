// The game's own rate-us dialog, opened by the main menu. Rate stores "RateUs" 1 and opens the game's store
// page; never stores "RateUs" 1 as well; not now only closes it, so the main menu may offer it again.
// Each closes the dialog (this component's object).
// Depends on: engine/core, game/constants.h, game/sound_manager.h, sdk/address_book.h.
#pragma once

#include "engine/core/component.h"

class RateUs : public sl::Component {
    SL_COMPONENT(RateUs, sl::Component)
public:
    void RateUsClicked();
    void NotNowClicked();
    void NeverClicked();
};
