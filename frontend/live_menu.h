// The main menu's animated background: a loop of cinematic shots, each an animated scene (clip) seen
// through one of the cinematic cameras, with a fade overlay between shots. The loop runs on scaled time
// for as long as its object is active; the screen manager hides the 3-D environment behind the other
// screens. At the end of each pass the main menu's header and footer strips are shown again.
// Depends on: engine/core (component, routines), engine/motion (animation), game_manager.h (its strips),
// menu_veil.h.
#pragma once

#include <vector>

#include "engine/core/component.h"

class MenuVeil;

class Live_menu : public sl::Component {
    SL_COMPONENT(Live_menu, sl::Component)
public:
    std::vector<sl::ObjectRef> cameras;  // at least 4
    std::vector<sl::ObjectRef> clips;    // at least 3
    sl::ObjectRef Fadein_obj;
    // Optional: what the viewer sees of the fade. Fadein_obj keeps its timing (it is shown for the second
    // around each cut) but draws nothing; the veil dims the picture part way instead of cutting to black.
    sl::Ref<MenuVeil> veil;

    static inline sl::Ref<Live_menu> live_Menu;

protected:
    void onEnabled() override;
    void onDisabled() override;

private:
    sl::Routine Cinematic();
    void prepareAnimations();
    void fade(bool on);
    void show(const std::vector<sl::ObjectRef>& list, size_t index, bool active);
};
