/*
 * Shows the result of a level and books its rewards. A win starts the delayed advert, fills in the
 * texts, adds coins, experience and kills to the totals and unlocks progress; a loss only starts
 * the advert and plays its sound. The rewarded video is a second way into the totals, through
 * GetDoubleReward and RewardDouble.
 */
#include "gameplay/level_complete_fail.h"
#include "game/stored_progress.h"

#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "game/constants.h"
#include "game/economy_manager.h"
#include "game/header_footer.h"
#include "game/session_manager.h"
#include "game/sound_manager.h"
#include "gameplay/pause_screne.h"
#include "services/cs_utility.h"

SL_DEFINE_COMPONENT(LevelCompleteFail, sl::Component) {
    t.field("txt_xp", &LevelCompleteFail::txt_xp);
    t.field("txt_coins", &LevelCompleteFail::txt_coins);
    t.field("Reward_button", &LevelCompleteFail::Reward_button);
    t.field("txt_failHint", &LevelCompleteFail::txt_failHint);
    t.method("LevelCompleteFail_ButtonAction", &LevelCompleteFail::LevelCompleteFail_ButtonAction);
    t.method("GetDoubleReward", &LevelCompleteFail::GetDoubleReward);
}

// Adds the three amounts by one of two routes. If the header bar exists, its totals are read and
// set through it; otherwise the stored values are updated directly. The early return keeps the two
// apart, so an amount is never added twice.
void addToTotals(int coins, int xp, int kills) {
    if (HeaderFooter* bar = HeaderFooter::Instance.get()) {
        bar->TotalCoins(StoredProgress::addToTotal(bar->TotalCoins(), coins));
        bar->TotalXps(StoredProgress::addToTotal(bar->TotalXps(), xp));
        bar->TotalKills(StoredProgress::addToTotal(bar->TotalKills(), kills));
        return;
    }
    auto& store = sl::Preferences::store();
    store.setInt(Constants::coins, StoredProgress::addToTotal(HeaderFooter::storedCoins(), coins));
    store.setInt(Constants::xp, StoredProgress::addToTotal(HeaderFooter::storedXps(), xp));
    store.setInt(Constants::kills, StoredProgress::addToTotal(HeaderFooter::storedKills(), kills));
    store.saveIfChanged();  // to the background writer: the frame does not wait for the disk
}

void LevelCompleteFail::onEnabled() { showScreenBanners(); }
void LevelCompleteFail::onDisabled() { restoreScreenBanners(); }

void LevelCompleteFail::LevelCompleteFail_ButtonAction(sl::GameObject* btn) {
    if (OnLevelEndBtnEvent.hasSubscribers()) OnLevelEndBtnEvent.raise(btn);
}

sl::Routine LevelCompleteFail::showAdDelay() {
    co_await sl::waitSeconds(1.0);
    // The hub is looked up after the wait, not before it, so the call uses whatever instance
    // exists at that moment.
    if (CSUtility* hub = CSUtility::Instance()) hub->ShowInterestitial();
}

// Each call books the full reward again, so it must run once per completed level.
void LevelCompleteFail::showLevelComplete() {
    const int level = SessionManager::currentLevelNumber;
    startRoutine("showAdDelay", showAdDelay());
    SoundManager::PlayFX(SoundManager::FX::LevelComplete);
    const int xp = EconomyManager::xp(level);
    const int coins = EconomyManager::coins(level);
    if (sl::Text* t = txt_xp.get()) t->text = std::to_string(xp);
    if (sl::Text* t = txt_coins.get()) t->text = std::to_string(coins);
    // The kill target, not the kills made, counts towards the total.
    addToTotals(coins, xp, EconomyManager::killCount(level));
    StoredProgress::unlockAfter(level);
}

void LevelCompleteFail::showLevelFail() {
    startRoutine("showAdDelay", showAdDelay());
    SoundManager::PlayFX(SoundManager::FX::LevelFail);
}

void LevelCompleteFail::GetDoubleReward() {
    CSUtility* hub = CSUtility::Instance();
    if (!hub) return;
    // The video ends long after this method has returned, and the screen may be gone by then. The
    // callback therefore holds a reference and checks it instead of capturing the bare pointer.
    sl::Ref<LevelCompleteFail> self(this);
    hub->showRewardedVideoAds(
        [self] {
            if (LevelCompleteFail* screen = self.get()) screen->RewardDouble();
        },
        [] { sl::Log::info("Rewarded Not Shown"); });
}

// Reached only from the video's reward callback. It passes 0 kills because showLevelComplete has
// already counted them.
void LevelCompleteFail::RewardDouble() {
    const int level = SessionManager::currentLevelNumber;
    const int xp = EconomyManager::xp(level);
    const int coins = EconomyManager::coins(level);
    if (sl::Text* t = txt_xp.get()) t->text = std::to_string(EconomyManager::Xp_2x + xp);
    if (sl::Text* t = txt_coins.get()) t->text = std::to_string(EconomyManager::Reward_coins_2x + coins);
    // As the offer has always paid: the level's own reward once more (the texts show the fixed bonus).
    addToTotals(coins, xp, 0);
    // Hiding the button takes the offer away once it has been paid.
    if (sl::GameObject* button = Reward_button.get()) button->setActive(false);
}
