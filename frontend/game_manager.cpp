/*
 * Switches the menu scene between its screens and reacts to their buttons. The screens raise
 * static events with an index; the handlers here write SessionManager::screenNo and call
 * ShowScreen, which activates the matching objects and the header and footer strips. Since the
 * number lives in the session state and not in the manager, a newly created manager reopens the
 * screen last set. Levels start through the loading scene, and a watched video adds coins to the
 * stored total.
 */
#include "frontend/game_manager.h"
#include "game/stored_progress.h"

#include "engine/core/game_object.h"
#include "engine/core/preferences.h"
#include "engine/core/world.h"
#include "frontend/about_us.h"
#include "frontend/level_selection.h"
#include "frontend/main_menu.h"
#include "frontend/store.h"
#include "game/constants.h"
#include "game/economy_manager.h"
#include "game/header_footer.h"
#include "game/session_manager.h"
#include "game/sound_manager.h"
#include "gameplay/game_play_manager.h"
#include "sdk/address_book.h"
#include "services/cs_utility.h"

// The strings are the names under which documents reach these members, so renaming a C++ member
// must leave its string alone. backButton is not listed because it is run-time state.
SL_DEFINE_COMPONENT(GameManager, sl::Component) {
    t.field("_mainMenuObj", &GameManager::_mainMenuObj);
    t.field("_levelSelectionObj", &GameManager::_levelSelectionObj);
    t.field("_storeObj", &GameManager::_storeObj);
    t.field("_aboutUS", &GameManager::_aboutUS);
    t.field("_gamePlayManagerObj", &GameManager::_gamePlayManagerObj);
    t.field("_screenSpecificHeader", &GameManager::_screenSpecificHeader);
    t.field("_screenSpecificFooter", &GameManager::_screenSpecificFooter);
    t.field("Guns_parent", &GameManager::Guns_parent);
    t.field("Live_menu", &GameManager::Live_menu);
    t.field("live_menu_Env", &GameManager::live_menu_Env);
    t.field("camo_panel", &GameManager::camo_panel);
    t.method("WatchVideoAd", &GameManager::WatchVideoAd);
    t.method("RewardForComplete", &GameManager::RewardForComplete);
    t.method("ShowScreen", &GameManager::ShowScreen);
}

namespace {

using Sound = SoundManager;

// These overloads accept an unset reference and do nothing, so a scene may leave out objects such
// as the gameplay manager.
void setActive(sl::GameObject* object, bool active) {
    if (object) object->setActive(active);
}
template <class T>
void setActive(const sl::Ref<T>& component, bool active) {
    if (T* c = component.get()) c->gameObject().setActive(active);
}
void setActive(const sl::ObjectRef& object, bool active) { setActive(object.get(), active); }

void setChildActive(const sl::ObjectRef& parent, int index, bool active) {
    sl::GameObject* p = parent.get();
    // The sign is checked before the cast, as a negative int would turn into a huge size_t.
    sl::Transform* child = p && index >= 0 ? p->transform().child(static_cast<size_t>(index)) : nullptr;
    if (child) child->gameObject().setActive(active);
}

}  // namespace

// --- lifecycle ---------------------------------------------------------------------------------------

void GameManager::onCreated() {
    // The static reference follows the manager created last.
    gameManager = this;
    if (CSUtility* hub = CSUtility::Instance()) {
        hub->hideBigBanner();
        hub->ShowBanner(CSUtility::BannerSize::Banner, CSUtility::BannerPosition::Top, true);
    }
    // The screens fill their texts from the game data as soon as they are shown, which the enable below
    // already does: the data is read here, before that, and again when the manager starts.
    EconomyManager::loadGameEconomy();
}

// Runs before onStarted, so the screen is already up when the music begins. The events are static
// and outlive this object, so each subscription here needs its match in onDisabled; a missing one
// would leave a handler registered for a manager that is gone.
void GameManager::onEnabled() {
    MainMenu::onMMbuttonclick.subscribe(this, &GameManager::MainMenu_onMMbuttonclick);
    LevelSelection::onLSbuttonclick.subscribe(this, &GameManager::LevelSelection_onLSbuttonclick);
    Store::onSTbuttonclick.subscribe(this, &GameManager::Store_onSTbuttonclick);
    AboutUS::onAUbuttonclick.subscribe(this, &GameManager::AboutUS_onAUbuttonclick);
    GamePlayManager::OnGamePlayBtnEvent.subscribe(this, &GameManager::GamePlayManager_OnGamePlayBtnEvent);
    GamePlayManager::OnRestartEvent.subscribe(this, &GameManager::GamePlayManager_OnRestartEvent);
    GamePlayManager::OnHomeBtnEvent.subscribe(this, &GameManager::GamePlayManager_OnHomeBtnEvent);
    setActive(Live_menu, true);
    setActive(live_menu_Env, true);
    setActive(camo_panel, true);
    // Applies the stored screen at once; onStarted later calls ShowScreen, which completes it with
    // the Guns_parent and camo_panel changes.
    showWithoutPopups();
}

void GameManager::onDisabled() {
    MainMenu::onMMbuttonclick.unsubscribe(this, &GameManager::MainMenu_onMMbuttonclick);
    LevelSelection::onLSbuttonclick.unsubscribe(this, &GameManager::LevelSelection_onLSbuttonclick);
    Store::onSTbuttonclick.unsubscribe(this, &GameManager::Store_onSTbuttonclick);
    AboutUS::onAUbuttonclick.unsubscribe(this, &GameManager::AboutUS_onAUbuttonclick);
    GamePlayManager::OnGamePlayBtnEvent.unsubscribe(this, &GameManager::GamePlayManager_OnGamePlayBtnEvent);
    GamePlayManager::OnRestartEvent.unsubscribe(this, &GameManager::GamePlayManager_OnRestartEvent);
    GamePlayManager::OnHomeBtnEvent.unsubscribe(this, &GameManager::GamePlayManager_OnHomeBtnEvent);
}

void GameManager::onStarted() {
    // A new scene starts at normal speed, whatever time scale was set before.
    world().clock().setTimeScale(1);
    EconomyManager::loadGameEconomy();
    Sound::SetMusic(Sound::Music::MainMenu, Sound::MusicState::Play);
    // Must precede ShowScreen, which would otherwise keep the old strips on screen 1.
    backButton = false;
    ShowScreen();
}

// --- screens -----------------------------------------------------------------------------------------

void GameManager::hideAllStrips() {
    // Hides every child of both parents, so showStrips need not know which strip was up before.
    for (const sl::ObjectRef* strips : {&_screenSpecificHeader, &_screenSpecificFooter})
        if (sl::GameObject* parent = strips->get())
            for (sl::Transform* child : parent->transform().children()) child->gameObject().setActive(false);
}

// The strip's child index is the screen number: screen 2 uses the third child of the header and of
// the footer. The order of those children in the scene therefore matters.
void GameManager::showStrips(int screen) {
    setChildActive(_screenSpecificHeader, screen, true);
    setChildActive(_screenSpecificFooter, screen, true);
}

// Differs from ShowScreen in three ways: screen 1 leaves camo_panel as it is, screen 2 does not
// activate Guns_parent, and the strips are hidden whatever backButton says. A change to the screen
// table usually has to be made in both methods.
void GameManager::showWithoutPopups() {
    const int screen = SessionManager::screenNo;
    switch (screen) {
        case 0:
            setActive(_aboutUS, false);
            setActive(_levelSelectionObj, false);
            setActive(_mainMenuObj, true);
            setActive(live_menu_Env, true);
            setActive(camo_panel, true);
            break;
        case 1:
            setActive(_mainMenuObj, false);
            setActive(live_menu_Env, false);
            setActive(_storeObj, false);
            setActive(_levelSelectionObj, true);
            break;
        case 2:
            setActive(_levelSelectionObj, false);
            setActive(_storeObj, true);
            break;
        case 3: setActive(_aboutUS, true); break;
        case 4: setActive(_gamePlayManagerObj, true); break;
        // Returns before the strips are touched, so the current ones stay up.
        default: return;  // not a screen: nothing changes
    }
    hideAllStrips();
    showStrips(screen);
}

// Takes no argument: callers set SessionManager::screenNo first, and backButton too where it
// matters. Each case turns off only the screens it can be reached from, not all the others, so a
// new route between screens may need another deactivation here.
void GameManager::ShowScreen() {
    const int screen = SessionManager::screenNo;
    switch (screen) {
        case 0:
            setActive(_aboutUS, false);
            setActive(_levelSelectionObj, false);
            setActive(_mainMenuObj, true);
            setActive(live_menu_Env, true);
            setActive(camo_panel, true);
            hideAllStrips();
            break;
        case 1:
            setActive(_mainMenuObj, false);
            setActive(live_menu_Env, false);
            setActive(camo_panel, false);
            setActive(_storeObj, false);
            setActive(_levelSelectionObj, true);
            if (!backButton) hideAllStrips();  // back from the store keeps the strips that show
            break;
        case 2:
            setActive(_levelSelectionObj, false);
            setActive(_storeObj, true);
            setActive(Guns_parent, true);
            hideAllStrips();
            break;
        case 3:
            // The main menu is not deactivated, so the about screen opens on top of it; case 0
            // removes it again.
            setActive(_aboutUS, true);
            hideAllStrips();
            break;
        case 4:
            setActive(_gamePlayManagerObj, true);
            hideAllStrips();
            break;
        default: return;  // not a screen: nothing changes
    }
    showStrips(screen);
}

// --- screen events -----------------------------------------------------------------------------------

void GameManager::MainMenu_onMMbuttonclick(int index) {
    Sound::PlayFX(Sound::FX::ButtonClick);
    // Cleared so that the next visit to level selection starts with fresh strips.
    backButton = false;
    if (index == 0) {
        SessionManager::screenNo = 1;
        ShowScreen();
    } else if (index == 1) {
        SessionManager::screenNo = 3;
        ShowScreen();
    }
}

void GameManager::startLevel() {
    // The destination is recorded before the loading scene is requested, so it is in place
    // whenever that scene comes up.
    SessionManager::loadingSceneIndex = Constants::SceneNameEnum::GamePlayScene;
    world().loadScene(Constants::sceneName(Constants::SceneNameEnum::LoadingScene));
}

// Index 0 starts the level, 1 opens the store and 2 returns to the main menu.
void GameManager::LevelSelection_onLSbuttonclick(int index) {
    Sound::PlayFX(Sound::FX::ButtonClick);
    backButton = false;
    switch (index) {
        case 0: startLevel(); break;
        case 1:
            SessionManager::screenNo = 2;
            ShowScreen();
            break;
        case 2:
            SessionManager::screenNo = 0;
            ShowScreen();
            break;
        default: break;
    }
}

// Index 0 starts the level, 1 shows the store again and 2 goes back to level selection. backButton
// is set only on that last path and stays true until a main menu or level selection click clears
// it.
void GameManager::Store_onSTbuttonclick(int index) {
    Sound::PlayFX(Sound::FX::ButtonClick);
    switch (index) {
        case 0:
            // The level start does not depend on the hub: without one the ad is skipped and
            // loading goes ahead.
            if (CSUtility* hub = CSUtility::Instance()) hub->ShowInterestitial();
            startLevel();
            break;
        case 1:
            SessionManager::screenNo = 2;
            ShowScreen();
            break;
        case 2:
            SessionManager::screenNo = 1;
            // Set before ShowScreen, which reads it in case 1 to decide whether to hide the
            // strips.
            backButton = true;
            ShowScreen();
            break;
        default: break;
    }
}

// Leaves backButton alone, since the screen 0 it leads to does not read it.
void GameManager::AboutUS_onAUbuttonclick(int index) {
    Sound::PlayFX(Sound::FX::ButtonClick);
    if (index == 0) {
        sl::AddressBook::openDeveloperStorePage();
    } else if (index == 1) {
        SessionManager::screenNo = 0;
        ShowScreen();
    }
}

// --- gameplay events ---------------------------------------------------------------------------------

void GameManager::loadLoadingSceneInBackground() {
    // Unlike startLevel, this leaves loadingSceneIndex as it was; whoever raises the event must
    // have chosen the destination.
    world().loadSceneAsync(Constants::sceneName(Constants::SceneNameEnum::LoadingScene));
}

void GameManager::GamePlayManager_OnGamePlayBtnEvent(sl::GameObject* button) {
    Sound::PlayFX(Sound::FX::ButtonClick);
    const std::string tag = button ? button->tag() : std::string();
    // Only the three level-end buttons leave the scene; a button with another tag just plays the
    // click.
    if (tag == Constants::TAG_BTN_LVLEND_RETRY || tag == Constants::TAG_BTN_LVLEND_HOME ||
        tag == Constants::TAG_BTN_LVLEND_NEXT)
        loadLoadingSceneInBackground();
}

void GameManager::GamePlayManager_OnRestartEvent() {
    Sound::PlayFX(Sound::FX::ButtonClick);
    loadLoadingSceneInBackground();
}

void GameManager::GamePlayManager_OnHomeBtnEvent() {
    Sound::PlayFX(Sound::FX::ButtonClick);
    loadLoadingSceneInBackground();
}

// --- rewarded video ----------------------------------------------------------------------------------

void GameManager::WatchVideoAd() {
    CSUtility* hub = CSUtility::Instance();
    if (!hub) return;
    // The callback may run after the menu scene has been replaced, so it holds a Ref and looks the
    // manager up again instead of capturing `this`. If the manager is gone by then, no coins are
    // added.
    sl::Ref<GameManager> self(this);
    hub->showRewardedVideoAds(
        [self] {
            if (GameManager* manager = self.get()) manager->RewardForComplete();
        },
        nullptr);
}

void GameManager::RewardForComplete() {
    auto& store = sl::Preferences::store();
    // A store without a coin entry counts as 0. The sum goes through StoredProgress rather than a
    // plain +, so keep that call when changing the reward.
    const int coins = StoredProgress::addToTotal(store.getInt(Constants::coins, 0), kCoinsForAVideo);
    store.setInt(Constants::coins, coins);
    // The total is stored first, so the reward counts even when the scene has no header bar.
    if (HeaderFooter* bar = HeaderFooter::Instance.get()) bar->TotalCoins(coins);
}
