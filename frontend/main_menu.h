// The main menu screen (screen 0). Its buttons only raise onMMbuttonclick with their index (0 level
// selection, 1 about; others change nothing but the screen manager's back flag), which the screen manager
// handles. Each time it is shown it counts the opening in "RateCount" (from 1) and, until the player has
// rated or refused for good ("RateUs" 1), shows the rate prompt on every third opening.
// Depends on: engine/core (component, event, preferences), game/constants.h.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"

class MainMenu : public sl::Component {
    SL_COMPONENT(MainMenu, sl::Component)
public:
    using MMButtonClick = sl::Event<int>;
    static inline MMButtonClick onMMbuttonclick;

    sl::ObjectRef aboutUs;
    sl::ObjectRef rateUs;
    sl::ObjectRef Main_player;

    // Raises onMMbuttonclick(index) when it has handlers.
    void buttonClick(int index);

protected:
    void onEnabled() override;
};
