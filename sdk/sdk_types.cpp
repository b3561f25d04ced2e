/*
 * Runs staticType() on three component classes, which makes them known by name.
 */
#include "sdk/sdk_types.h"

#include "sdk/ad_panel.h"
#include "sdk/full_screen_movie.h"
#include "sdk/service_dialog.h"

void registerSdkTypes() {
    sl::FullScreenMovie::staticType();
    sl::sdk::ServiceDialog::staticType();
    sl::sdk::AdPanel::staticType();
}
