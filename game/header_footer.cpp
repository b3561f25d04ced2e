/*
 * Keeps three totals in step between the component's fields, the preference store and, for coins
 * and XP, the labels on screen. Enabling reads the stored values and sends them through the same
 * setters that later changes use. The static readers go straight to the store and need no
 * instance.
 */
#include "game/header_footer.h"

#include <string>

#include "engine/core/preferences.h"
#include "game/constants.h"
#include "game/sound_manager.h"

SL_DEFINE_COMPONENT(HeaderFooter, sl::Component) {
    t.field("coinsText", &HeaderFooter::coinsText);
    t.field("xpText", &HeaderFooter::xpText);
    t.field("settings", &HeaderFooter::settings);
    t.method("SettingsButtonClicked", &HeaderFooter::SettingsButtonClicked);
}

namespace {
// The save has to follow the set, since it writes out what has changed.
void store(const std::string& key, int v) {
    sl::Preferences::store().setInt(key, v);
    sl::Preferences::store().saveIfChanged();
}
}  // namespace

void HeaderFooter::onEnabled() {
    // A second bar does not replace a registered one, though it still loads its own totals.
    if (!Instance) Instance = this;
    // Going through the setter fills the label as well as the field; a total never stored starts
    // at 0.
    TotalCoins(storedCoins());
    TotalXps(storedXps());
    TotalKills(storedKills());
}

void HeaderFooter::TotalCoins(int v) {
    totalCoins = v;
    store(Constants::coins, v);
    if (sl::Text* t = coinsText.get()) t->text = std::to_string(v);
}

void HeaderFooter::TotalXps(int v) {
    totalXPs = v;
    store(Constants::xp, v);
    if (sl::Text* t = xpText.get()) t->text = std::to_string(v);
}

void HeaderFooter::TotalKills(int v) {
    totalKills = v;
    store(Constants::kills, v);
}

void HeaderFooter::SettingsButtonClicked() {
    SoundManager::PlayFX(SoundManager::FX::ButtonClick);
    if (sl::GameObject* s = settings.get()) s->setActive(true);
}

int HeaderFooter::storedCoins() { return sl::Preferences::store().getInt(Constants::coins, 0); }
int HeaderFooter::storedXps() { return sl::Preferences::store().getInt(Constants::xp, 0); }
int HeaderFooter::storedKills() { return sl::Preferences::store().getInt(Constants::kills, 0); }
