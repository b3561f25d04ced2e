// The menu scene's screen manager. It shows one screen at a time by the shared state's screenNo (0 main
// menu, 1 level selection, 2 store, 3 about, 4 gameplay), with that screen's header and footer strip,
// plays the menu music, loads the game data, handles every screen's button event and starts a level
// through the loading scene. It is rebuilt with every load of the menu scene and reopens the stored
// screen, so coming back from a level shows the screen that was left.
//
// Index:
//   lifecycle ................ onCreated (banners, game data), onEnabled/onDisabled (the seven events), onStarted
//   screens .................. ShowScreen, showWithoutPopups, hideAllStrips, showStrips
//   screen events ............ MainMenu_*, LevelSelection_*, Store_*, AboutUS_*
//   gameplay events .......... GamePlayManager_* (only while a gameplay manager shares the world)
//   rewarded video ........... WatchVideoAd, RewardForComplete
// Depends on: engine/core, game/ (session state, sound, header bar, economy), services/cs_utility.h, the
// front-end screens, gameplay/game_play_manager.h (its static events), sdk/address_book.h.
#pragma once

#include "engine/core/component.h"

class AboutUS;
class GamePlayManager;
class LevelSelection;
class MainMenu;
class Store;
namespace sl {
class GameObject;
}

class GameManager : public sl::Component {
    SL_COMPONENT(GameManager, sl::Component)
public:
    sl::Ref<MainMenu> _mainMenuObj;
    sl::Ref<LevelSelection> _levelSelectionObj;
    sl::Ref<Store> _storeObj;
    sl::Ref<AboutUS> _aboutUS;
    sl::Ref<GamePlayManager> _gamePlayManagerObj;
    sl::ObjectRef _screenSpecificHeader;
    sl::ObjectRef _screenSpecificFooter;
    sl::ObjectRef Guns_parent;
    sl::ObjectRef Live_menu;
    sl::ObjectRef live_menu_Env;
    sl::ObjectRef camo_panel;
    bool backButton = false;

    static inline sl::Ref<GameManager> gameManager;

    static constexpr int kCoinsForAVideo = 50;

    void ShowScreen();
    // Asks the services hub for a rewarded video; RewardForComplete runs when one is watched to the end.
    void WatchVideoAd();
    // Adds the video's coins to the stored total (through the header bar when there is one).
    void RewardForComplete();

    // Handlers of the screens' button events (index as raised).
    void MainMenu_onMMbuttonclick(int index);
    void LevelSelection_onLSbuttonclick(int index);
    void Store_onSTbuttonclick(int index);
    void AboutUS_onAUbuttonclick(int index);
    // Handlers of the gameplay manager's events.
    void GamePlayManager_OnGamePlayBtnEvent(sl::GameObject* button);
    void GamePlayManager_OnRestartEvent();
    void GamePlayManager_OnHomeBtnEvent();

protected:
    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override;
    void onStarted() override;

private:
    void showWithoutPopups();
    void hideAllStrips();
    void showStrips(int screen);
    void startLevel();
    void loadLoadingSceneInBackground();
};
