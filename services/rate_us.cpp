/*
 * Handles the dialog's three buttons, registered by name; each plays the click sound first and
 * deactivates the object last.
 */
#include "services/rate_us.h"

#include "engine/core/game_object.h"
#include "engine/core/preferences.h"
#include "game/constants.h"
#include "game/sound_manager.h"
#include "sdk/address_book.h"

SL_DEFINE_COMPONENT(RateUs, sl::Component) {
    t.method("RateUsClicked", &RateUs::RateUsClicked);
    t.method("NotNowClicked", &RateUs::NotNowClicked);
    t.method("NeverClicked", &RateUs::NeverClicked);
}

void RateUs::RateUsClicked() {
    SoundManager::PlayFX(SoundManager::FX::ButtonClick);
    sl::Preferences::store().setInt(Constants::rateUs, 1);
    sl::AddressBook::openGameStorePage();
    gameObject().setActive(false);
}

// Leaves the stored preference untouched, unlike the other two handlers.
void RateUs::NotNowClicked() {
    SoundManager::PlayFX(SoundManager::FX::ButtonClick);
    gameObject().setActive(false);
}

void RateUs::NeverClicked() {
    SoundManager::PlayFX(SoundManager::FX::ButtonClick);
    // Same key and value as in RateUsClicked, so the preference cannot tell a refusal from a
    // rating.
    sl::Preferences::store().setInt(Constants::rateUs, 1);
    gameObject().setActive(false);
}
