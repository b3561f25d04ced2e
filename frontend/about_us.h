// The about screen (screen 3): its navigation buttons raise onAUbuttonclick (0 the maker's store listing,
// 1 back to the main menu) for the screen manager; its link buttons open the maker's four social pages
// (0 to 3) and the privacy policy (4) themselves.
// Depends on: engine/core (component, event), game/sound_manager.h, sdk/address_book.h.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"

class AboutUS : public sl::Component {
    SL_COMPONENT(AboutUS, sl::Component)
public:
    using AUButtonClick = sl::Event<int>;
    static inline AUButtonClick onAUbuttonclick;

    // Raises onAUbuttonclick(index) when it has handlers.
    void buttonClick(int index);
    // 0 .. 3 a social page, 4 the privacy policy; other indices do nothing.
    void btnAction(int index);
};
