// The pause screen: the objective while paused, its buttons reported through one event, and the large
// banner while it is shown.
// Depends on: engine/ui/text.h.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/text.h"

class PauseScrene : public sl::Component {
    SL_COMPONENT(PauseScrene, sl::Component)
public:
    static inline sl::Event<sl::GameObject*> onPausebuttonclick;
    sl::Ref<sl::Text> gpText;

    void buttonClick(sl::GameObject* btn);

protected:
    void onEnabled() override;
    void onDisabled() override;
};

// The banner swap the pause and level-end screens share: the large banner while shown, the small one after.
void showScreenBanners();
void restoreScreenBanners();
