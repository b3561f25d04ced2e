/*
 * Calls staticType() on four component classes, so one call covers both sound trigger types.
 */
#include "game/game_types.h"

#include "game/header_footer.h"
#include "game/play_sound.h"
#include "game/sound_manager.h"

void registerGameTypes() {
    SoundManager::staticType();
    PlaySound::staticType();
    ScratchHandler::staticType();
    HeaderFooter::staticType();
}
