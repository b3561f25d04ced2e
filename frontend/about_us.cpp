/*
 * Passes the about screen's navigation clicks on as an event and opens its links directly, playing
 * the click sound only for the links.
 */
#include "frontend/about_us.h"

#include "game/sound_manager.h"
#include "sdk/address_book.h"

SL_DEFINE_COMPONENT(AboutUS, sl::Component) {
    t.method("buttonClick", &AboutUS::buttonClick);
    t.method("btnAction", &AboutUS::btnAction);
}

void AboutUS::buttonClick(int index) {
    if (onAUbuttonclick.hasSubscribers()) onAUbuttonclick.raise(index);
}

void AboutUS::btnAction(int index) {
    // Played before the index is checked, so an index that opens nothing still clicks.
    SoundManager::PlayFX(SoundManager::FX::ButtonClick);
    if (index >= 0 && index <= 3) sl::AddressBook::openSocialPage(index);
    else if (index == 4) sl::AddressBook::openPrivacyPolicy();
}
