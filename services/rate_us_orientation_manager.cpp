/*
 * Activates one of two referenced dialogs by comparing screen height with width, once per
 * enabling, so a later turn of the screen does not swap them.
 */
#include "services/rate_us_orientation_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

SL_DEFINE_COMPONENT(RateUsOrientationManager, sl::Component) {
    t.field("LandscapeDialog", &RateUsOrientationManager::LandscapeDialog);
    t.field("PortraitDialog", &RateUsOrientationManager::PortraitDialog);
}

void RateUsOrientationManager::onEnabled() {
    const glm::vec2 screen = world().system<sl::UiSystem>().screenSize();
    // A square screen counts as landscape, since height must exceed width.
    const bool portrait = screen.y > screen.x;
    if (sl::GameObject* dialog = (portrait ? PortraitDialog : LandscapeDialog).get()) dialog->setActive(true);
}
