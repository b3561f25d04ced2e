/*
 * Runs one level of the gameplay scene from spawn to exit. onCreated places the player and fills
 * the objective screen, onEnabled connects the handlers, and onStarted activates the level object
 * and caches its LevelScript, which the later handlers read for kills, alerts and the day flag.
 * The level number, the LEVEL_END flag and the next scene live in static SessionManager fields
 * that outlast the scene, so they must be set before leaving. Exits go through "LoadingScene",
 * with loadingSceneIndex naming the real target. Object references are fetched and checked where
 * they are used, so a missing screen or script skips its step instead of stopping the level.
 */
#include "gameplay/game_play_manager.h"
#include "game/stored_progress.h"

#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/core/world.h"
#include "engine/model/model_renderer.h"
#include "engine/physics/physics.h"
#include "engine/render_model/camera.h"
#include "engine/render_model/light.h"
#include "engine/render_model/render_field_traits.h"
#include "engine/render_model/render_scene.h"
#include "engine/render_model/render_settings.h"
#include "engine/ui/image.h"
#include "game/constants.h"
#include "game/economy_manager.h"
#include "game/header_footer.h"
#include "game/objective_screen_model.h"
#include "game/level_documents.h"
#include "game/session_manager.h"
#include "game/sound_manager.h"
#include "gameplay/burst_tire.h"
#include "gameplay/drone.h"
#include "gameplay/explosive_object.h"
#include "gameplay/game_play_ui_manager.h"
#include "gameplay/level_complete_fail.h"
#include "gameplay/level_script.h"
#include "gameplay/objective_screen.h"
#include "gameplay/pause_screne.h"
#include "gameplay/simple_vehicle.h"
#include "characters/character_behaviour.h"
#include "characters/character_damage.h"
#include "kit/fps_player.h"
#include "kit/weapon_list.h"
#include "services/cs_utility.h"
#include "weapon/input_control.h"
#include "weapon/laser_scope_csharp.h"
#include "weapon/slider_controller.h"
#include "weapon/weapon_behavior.h"

using Sound = SoundManager;

// Ties editor names to members. The names are plain strings, so renaming a member does not rename
// its entry here. _currentLevelScript is left out because startGamePlay finds it at run time from
// _levelsArr.
SL_DEFINE_COMPONENT(GamePlayManager, sl::Component) {
    t.field("_gamePlayUIManager", &GamePlayManager::_gamePlayUIManager);
    t.field("_levelFailScript", &GamePlayManager::_levelFailScript);
    t.field("_levelCompleteScript", &GamePlayManager::_levelCompleteScript);
    t.field("_headerFooterScript", &GamePlayManager::_headerFooterScript);
    t.field("_objectiveScript", &GamePlayManager::_objectiveScript);
    t.field("_pauseScript", &GamePlayManager::_pauseScript);
    t.field("weaponList", &GamePlayManager::weaponList);
    t.field("inputControlHandler", &GamePlayManager::inputControlHandler);
    t.field("fpsPlayerScript", &GamePlayManager::fpsPlayerScript);
    t.field("playerRigMain", &GamePlayManager::playerRigMain);
    t.field("_levelsArr", &GamePlayManager::_levelsArr);
    t.field("_playerTransforms", &GamePlayManager::_playerTransforms);
    t.field("cameras", &GamePlayManager::cameras);
    t.field("_daySkyBox", &GamePlayManager::_daySkyBox);
    t.field("_nightSkyBox", &GamePlayManager::_nightSkyBox);
    t.field("Death_Camera", &GamePlayManager::Death_Camera);
    t.field("DeathCam", &GamePlayManager::DeathCam);
    t.field("Weapons", &GamePlayManager::Weapons);
    t.field("_fireButton", &GamePlayManager::_fireButton);
    t.method("WatchVideoToSkipLevel", &GamePlayManager::WatchVideoToSkipLevel);
    // Connected in the scene: each scripted character's die event and the player's.
    t.method("MissionCharacterDamage_onDie", &GamePlayManager::MissionCharacterDamage_onDie);
    t.method("OnPlayerDeath_AK", &GamePlayManager::OnPlayerDeath_AK);
}

namespace {

// An element of an editor-set per-level array, or none when the index is outside it.
template <class T>
auto at(const std::vector<T>& list, int index) -> decltype(list[0].get()) {
    // The size is cast to int so that both comparisons are signed. With 10 elements, indexes 0 to
    // 9 pass while -1 and 10 give null. An element inside the range can still be an empty
    // reference, so callers make one null check for both cases.
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<size_t>(index)].get();
}

// Accepts null, so callers can pass the result of a reference's get() directly.
void setActive(sl::GameObject* object, bool active) {
    if (object) object->setActive(active);
}

// The next level index, back to 0 past the last level of the game data.
int nextLevel(int current) {
    // With 10 levels, 8 gives 9, and 9 gives 10, which is greater than 9 and so becomes 0. A count
    // of 0 also gives 0.
    int next = current + 1;
    return next > EconomyManager::levelCount() - 1 ? 0 : next;
}

}  // namespace

// Counts from 0 and indexes _levelsArr and _playerTransforms directly. It is read afresh on each
// call, so once a handler advances currentLevelNumber this already means the next level.
int GamePlayManager::level() const { return SessionManager::currentLevelNumber; }

void GamePlayManager::logEvent(const std::string& name) {
    // Without a CSUtility instance the event is dropped, and gameplay goes on.
    if (CSUtility* hub = CSUtility::Instance()) hub->logSimpleEvent(name);
}

void GamePlayManager::askForInterstitial() {
    if (CSUtility* hub = CSUtility::Instance()) hub->ShowInterestitial();
}

// --- creation, subscriptions, start ------------------------------------------------------------------

void GamePlayManager::onCreated() {
    // The static reference follows the newest manager: the next instance to be created replaces
    // it.
    GPM = this;
    // Bullet time belongs to one level: a sequence cut short by leaving the level must not carry over.
    SessionManager::isSlowMotion = false;
    // Must come before populateObjectiveScreenData, which reads this level's text, coins and XP
    // from EconomyManager.
    EconomyManager::loadGameEconomy();
    if (sl::GameObject* rig = playerRigMain.get())
        if (sl::GameObject* spawn = at(_playerTransforms, level())) {
            // The pose is copied once. If the level number has no spawn entry, the rig stays where
            // the scene put it.
            rig->transform().setPosition(spawn->transform().position());
            rig->transform().setRotation(spawn->transform().rotation());
        }
    // The weapon view stays off behind the objective screen; ObjectiveScreen_onOBJbuttonclick
    // switches it on when the level is accepted.
    if (FPSPlayer* player = fpsPlayerScript.get()) setActive(player->weaponCameraObj.get(), false);
    // Filled before the screen is activated on the next line, so whatever the screen does on
    // activation finds this level's data.
    populateObjectiveScreenData();
    if (ObjectiveScreen* objective = _objectiveScript.get()) objective->gameObject().setActive(true);
    if (HeaderFooter* bar = _headerFooterScript.get()) bar->gameObject().setActive(true);
    SetGunAndItsSpecs();
    // The level's people and the rifles are read now, while the loading screen is up, not in its first frame.
    if (sl::GameObject* levelObject = at(_levelsArr, level())) sl::ModelRenderer::readModelsBelow(*levelObject);
    if (sl::GameObject* rig = playerRigMain.get()) sl::ModelRenderer::readModelsBelow(*rig);
}

// Builds the model completely and then assigns it in one step, so no field of an earlier model
// stays behind on the screen.
void GamePlayManager::populateObjectiveScreenData() {
    ObjectiveScreenModel model;
    model.objectiveTxt = EconomyManager::objectiveText(level());
    model.coins = EconomyManager::coins(level());
    model.rewardXP = EconomyManager::xp(level());
    if (ObjectiveScreen* objective = _objectiveScript.get()) objective->_dataModel = model;
}

void GamePlayManager::SetGunAndItsSpecs() {
    const int weapon = SessionManager::currentSelectedGunIndex;
    // Set before the slider is looked up, because the method returns early without a HUD or slider
    // and the chosen rifle must still reach the weapon list.
    if (WeaponList* list = weaponList.get()) list->firstWeapon = weapon;
    GamePlayUIManager* hud = _gamePlayUIManager.get();
    SliderController* slider = hud ? hud->_sliderController.get() : nullptr;
    if (!slider) return;
    // The zoom slider's factor grows with the weapon number: weapon 1 gets 6 and weapon 4 gets 11.
    switch (weapon) {
        case 1: slider->sliderXFactorValue = 6; break;
        case 2: slider->sliderXFactorValue = 7; break;
        case 3: slider->sliderXFactorValue = 9; break;
        case 4: slider->sliderXFactorValue = 11; break;
        default: break;  // an unknown number keeps the editor's value
    }
}

// These events belong to the classes, not to an object, so they outlive this component. Each
// subscription needs its twin in onDisabled with the same handler; one left out there would still
// point at this manager after it is disabled.
void GamePlayManager::onEnabled() {
    FPSPlayer::OnHit.subscribe(this, &GamePlayManager::FPSPlayer_OnUpdateHealth);
    GamePlayUIManager::OnButtonDown.subscribe(this, &GamePlayManager::GamePlayUIManager_OnButtonDown);
    GamePlayUIManager::OnButtonUp.subscribe(this, &GamePlayManager::GamePlayUIManager_OnButtonUp);
    GamePlayUIManager::OnPauseBtnEvent.subscribe(this, &GamePlayManager::GamePlayUIManager_OnPauseBtnEvent);
    LevelCompleteFail::OnLevelEndBtnEvent.subscribe(this, &GamePlayManager::LevelCompleteFail_OnLevelEndBtnEvent);
    ObjectiveScreen::onOBJbuttonclick.subscribe(this, &GamePlayManager::ObjectiveScreen_onOBJbuttonclick);
    PauseScrene::onPausebuttonclick.subscribe(this, &GamePlayManager::PauseScrene_onPausebuttonclick);
    WeaponBehavior::onBulletsUpdate.subscribe(this, &GamePlayManager::WeaponBehavior_onBulletsUpdate);
    WeaponBehavior::onFireOneShot.subscribe(this, &GamePlayManager::WeaponBehavior_onFireOneShot);
    WeaponBehavior::OnFirstShotMissed.subscribe(this, &GamePlayManager::WeaponBehavior_OnFirstShotMissed);
    // Unlike the other handlers connected here, this one returns an answer: false leaves the shot
    // to the weapon, true means the bullet-time sequence has taken it over.
    WeaponBehavior::BulletTimeEffect.subscribe(this, &GamePlayManager::WeaponBehavior_BulletTimeEffect);
    SliderController::OnUpdateXFactor.subscribe(this, &GamePlayManager::SliderController_OnUpdateXFactor);
    CharacterBehaviour::OnCharacterEscaped.subscribe(this, &GamePlayManager::CharacterBehaviour_OnCharacterEscaped);
    CharacterDamage::OnCharacterDied.subscribe(this, &GamePlayManager::CharacterDamage_OnCharacterDied);
    SimpleVehicle::OnEnemyCarEscaped.subscribe(this, &GamePlayManager::SimpleVehicle_OnEnemyCarEscaped);
    Drone::OnDroneCameraCaught.subscribe(this, &GamePlayManager::Drone_OnCaught);
    BurstTire::OnEnemyCarAccident.subscribe(this, &GamePlayManager::BurstTire_OnEnemyCarAccident);
    // LaserScopeCSharp and CharacterDamage both have an event named OnCharacterDied, but they lead
    // to different handlers, so the two must not be swapped.
    LaserScopeCSharp::OnCharacterDied.subscribe(this, &GamePlayManager::OnPlayerDeath_Sniper);
    ExplosiveObject::OnDetroyAllVehicles.subscribe(this, &GamePlayManager::JeepDestoyed);
    ExplosiveObject::OnDroneDestroyed.subscribe(this, &GamePlayManager::DroneDestroyed);
}

// Mirrors onEnabled line for line; a handler added there has to be added here as well.
void GamePlayManager::onDisabled() {
    FPSPlayer::OnHit.unsubscribe(this, &GamePlayManager::FPSPlayer_OnUpdateHealth);
    GamePlayUIManager::OnButtonDown.unsubscribe(this, &GamePlayManager::GamePlayUIManager_OnButtonDown);
    GamePlayUIManager::OnButtonUp.unsubscribe(this, &GamePlayManager::GamePlayUIManager_OnButtonUp);
    GamePlayUIManager::OnPauseBtnEvent.unsubscribe(this, &GamePlayManager::GamePlayUIManager_OnPauseBtnEvent);
    LevelCompleteFail::OnLevelEndBtnEvent.unsubscribe(this, &GamePlayManager::LevelCompleteFail_OnLevelEndBtnEvent);
    ObjectiveScreen::onOBJbuttonclick.unsubscribe(this, &GamePlayManager::ObjectiveScreen_onOBJbuttonclick);
    PauseScrene::onPausebuttonclick.unsubscribe(this, &GamePlayManager::PauseScrene_onPausebuttonclick);
    WeaponBehavior::onBulletsUpdate.unsubscribe(this, &GamePlayManager::WeaponBehavior_onBulletsUpdate);
    WeaponBehavior::onFireOneShot.unsubscribe(this, &GamePlayManager::WeaponBehavior_onFireOneShot);
    WeaponBehavior::OnFirstShotMissed.unsubscribe(this, &GamePlayManager::WeaponBehavior_OnFirstShotMissed);
    WeaponBehavior::BulletTimeEffect.unsubscribe(this, &GamePlayManager::WeaponBehavior_BulletTimeEffect);
    SliderController::OnUpdateXFactor.unsubscribe(this, &GamePlayManager::SliderController_OnUpdateXFactor);
    CharacterBehaviour::OnCharacterEscaped.unsubscribe(this, &GamePlayManager::CharacterBehaviour_OnCharacterEscaped);
    CharacterDamage::OnCharacterDied.unsubscribe(this, &GamePlayManager::CharacterDamage_OnCharacterDied);
    SimpleVehicle::OnEnemyCarEscaped.unsubscribe(this, &GamePlayManager::SimpleVehicle_OnEnemyCarEscaped);
    Drone::OnDroneCameraCaught.unsubscribe(this, &GamePlayManager::Drone_OnCaught);
    BurstTire::OnEnemyCarAccident.unsubscribe(this, &GamePlayManager::BurstTire_OnEnemyCarAccident);
    LaserScopeCSharp::OnCharacterDied.unsubscribe(this, &GamePlayManager::OnPlayerDeath_Sniper);
    ExplosiveObject::OnDetroyAllVehicles.unsubscribe(this, &GamePlayManager::JeepDestoyed);
    ExplosiveObject::OnDroneDestroyed.unsubscribe(this, &GamePlayManager::DroneDestroyed);
}

void GamePlayManager::onStarted() {
    // Creates the holder and pivot and reserves particle room before play begins, so a granted
    // shot does not have to pay for that in the middle of the action.
    prepareBulletTime();
    startGamePlay();
}

// Activates the level object, caches its script and then starts what depends on that script. With
// no level object the error is logged, _currentLevelScript stays empty, and the steps that need it
// return without effect.
void GamePlayManager::startGamePlay() {
    if (sl::GameObject* levelObject = at(_levelsArr, level())) {
        levelObject->setActive(true);
        // Must be set before LoadDayNightSettings and updateGameplayUICR, which read the day flag
        // and the kill count through it.
        _currentLevelScript = levelObject->getComponent<LevelScript>();
    } else {
        sl::Log::error("gameplay: no level object for level " + std::to_string(level()));
    }
    // Event names count levels from 1, so index 0 sends "User_Started_1". LevelEndCR uses the same
    // numbering, which lets started, completed and failed events be matched.
    logEvent("User_Started_" + std::to_string(level() + 1));
    LoadDayNightSettings();
    startRoutine("updateGameplayUICR", updateGameplayUICR());
}

// Chooses sky, ambient light, fog and directional light from the level's isDay flag. If the render
// settings or the level script are missing, nothing is touched and the scene keeps its own look.
void GamePlayManager::LoadDayNightSettings() {
    sl::RenderSettings* settings = sl::RenderSettings::current(world());
    LevelScript* script = _currentLevelScript.get();
    if (!settings || !script) return;
    if (script->isDay) {
        settings->sky = _daySkyBox;
        settings->ambientLight = {1.f, 0.9568627f, 0.8392157f, 1.f};
    } else {
        settings->sky = _nightSkyBox;
        settings->ambientLight = {0.1323529f, 0.1323529f, 0.1323529f, 1.f};
    }
    LoadSunOrMoon(*settings, script->isDay);
}

// By day a warm sun high behind the player's left shoulder and a light haze; by night a cold, dim moon low
// in front (its disc in view over the rooftops) and a dark fog that swallows the far streets, so the lamps
// and lit windows carry the scene.
void GamePlayManager::LoadSunOrMoon(sl::RenderSettings& settings, bool day) {
    // Fog is on in both cases; the distances make the difference. By night it runs from 30 to 280,
    // by day from 60 to 520.
    settings.fog = true;
    settings.fogColor = day ? glm::vec4(0.72f, 0.78f, 0.86f, 1.f) : glm::vec4(0.06f, 0.075f, 0.12f, 1.f);
    settings.fogStartDistance = day ? 60.f : 30.f;
    settings.fogEndDistance = day ? 520.f : 280.f;
    sl::RenderScene* scene = world().findSystem<sl::RenderScene>();
    if (!scene) return;
    for (sl::Light* light : scene->lights()) {
        // Lights of other types, such as lamps, keep their scene values. The break below ends the
        // search at the first directional light, so a second one would not be adjusted.
        if (light->lightType != sl::LightType::Directional) continue;
        light->color = day ? glm::vec4(1.f, 0.95f, 0.86f, 1.f) : glm::vec4(0.55f, 0.65f, 0.9f, 1.f);
        light->intensity = day ? 1.f : 0.6f;
        light->transform().setEulerAngles(day ? glm::vec3(48.f, -55.f, 0.f) : glm::vec3(16.f, 200.f, 0.f));
        break;
    }
}

sl::Routine GamePlayManager::updateGameplayUICR() {
    // A short wait after the start, so the weapon list can have a current weapon by the time it is
    // asked. The references are fetched after the wait because objects can disappear during it.
    co_await sl::waitSeconds(0.1);
    WeaponList* list = weaponList.get();
    // The cast gives null when the current weapon component is not a WeaponBehavior. The bullet
    // display is then skipped, but the kill count below is still written.
    auto* weapon = list ? dynamic_cast<WeaponBehavior*>(list->currentWeaponComponent()) : nullptr;
    if (GamePlayUIManager* hud = _gamePlayUIManager.get(); hud && weapon)
        hud->updateRemainingBullets(weapon->bulletsPerClip, weapon->bulletsLeft);
    OnUpdateKillCount();
}

// --- objective start, HUD, weapon ---------------------------------------------------------------------

void GamePlayManager::ObjectiveScreen_onOBJbuttonclick(sl::GameObject* button) {
    Sound::PlayFX(Sound::FX::ButtonClick);
    // The click sound plays for any button, but only the start button goes further. A null button
    // stops here too.
    if (!button || button->tag() != Constants::TAG_BTN_OBJECTIVE_START) return;
    // Raised before the screens change, so subscribers run while the objective screen is still up
    // and LevelScript::startGame has not been called.
    if (OnStartGamePlay.hasSubscribers()) OnStartGamePlay.raise();
    if (ObjectiveScreen* objective = _objectiveScript.get()) objective->gameObject().setActive(false);
    if (HeaderFooter* bar = _headerFooterScript.get()) bar->gameObject().setActive(false);
    if (GamePlayUIManager* hud = _gamePlayUIManager.get()) hud->gameObject().setActive(true);
    if (FPSPlayer* player = fpsPlayerScript.get()) setActive(player->weaponCameraObj.get(), true);
    // Comes after the HUD and weapon camera are on, so the level begins with the player able to
    // see and aim.
    if (LevelScript* script = _currentLevelScript.get()) script->startGame();
    Sound::SetMusic(Sound::Music::GamePlay, Sound::MusicState::Play);
}

// The HUD reports presses and InputControl decides what they do. Down and up are passed on without
// looking at the button, so a null one reaches InputControl as well.
void GamePlayManager::GamePlayUIManager_OnButtonDown(sl::GameObject* button) {
    if (InputControl* input = inputControlHandler.get()) input->ButtonDown(button);
}

void GamePlayManager::GamePlayUIManager_OnButtonUp(sl::GameObject* button) {
    if (InputControl* input = inputControlHandler.get()) input->ButtonUp(button);
}

// totalBullets goes into the same HUD argument that updateGameplayUICR fills with bulletsPerClip,
// so the two calls must keep the same meaning.
void GamePlayManager::WeaponBehavior_onBulletsUpdate(int totalBullets, int bulletsLeft) {
    if (GamePlayUIManager* hud = _gamePlayUIManager.get()) hud->updateRemainingBullets(totalBullets, bulletsLeft);
}

void GamePlayManager::SliderController_OnUpdateXFactor(const std::string& text) {
    if (GamePlayUIManager* hud = _gamePlayUIManager.get()) hud->UpdateText("ZoomFactor", text);
}

void GamePlayManager::OnUpdateKillCount() {
    GamePlayUIManager* hud = _gamePlayUIManager.get();
    LevelScript* script = _currentLevelScript.get();
    if (!hud || !script) return;
    // Shows kills made against kills required: a count of 2 with a target of 5 reads "2/5". The
    // count is only read here, so whoever changes it must do so before calling this method.
    hud->UpdateText("Kills", std::to_string(script->killCount) + "/" + std::to_string(EconomyManager::killCount(level())));
}

// Updates the display alone. At zero or below it shows the blood image, but it does not start the
// level end; that goes through startLevelEnd.
void GamePlayManager::FPSPlayer_OnUpdateHealth(float value) {
    GamePlayUIManager* hud = _gamePlayUIManager.get();
    if (!hud) return;
    hud->UpdateHealthFiller(value);
    if (value <= 0) {
        sl::Log::info("Value: " + std::to_string(value));
        setActive(hud->bloodImage.get(), true);
    }
}

void GamePlayManager::WeaponBehavior_onFireOneShot() { startRoutine("AlertEnvironment", AlertEnvironment()); }

sl::Routine GamePlayManager::AlertEnvironment() {
    // The level's characters react two seconds after the shot. The wait is in scaled time: it
    // stands still during a pause and stretches in slow motion, where 2 seconds at scale 0.08 last
    // 25 real ones.
    co_await sl::waitSeconds(2.0);
    if (LevelScript* script = _currentLevelScript.get()) script->alertAllcharacters();
}

// --- pause ---------------------------------------------------------------------------------------------

void GamePlayManager::GamePlayUIManager_OnPauseBtnEvent() {
    Sound::PlayFX(Sound::FX::ButtonClick);
    // Stops scaled waits too, so a pending LevelEndCR or AlertEnvironment does not run out behind
    // the pause screen. Resume sets the scale back to 1.
    world().clock().setTimeScale(0);
    Sound::SetMusic(Sound::Music::GamePlay, Sound::MusicState::Pause);
    if (PauseScrene* pause = _pauseScript.get()) {
        // The objective text is written on each pause, before the screen is activated.
        if (sl::Text* text = pause->gpText.get()) text->text = EconomyManager::objectiveText(level());
        pause->gameObject().setActive(true);
    }
    askForInterstitial();
    logEvent("User_Clicked_GamePaused");
}

// Adds the kills of a level that is being abandoned. With 3 kills the call is addToTotals(0, 0,
// 3), so the other two totals gain nothing.
void GamePlayManager::addLevelKillsToTotal() {
    LevelScript* script = _currentLevelScript.get();
    if (!script) return;
    addToTotals(0, 0, script->killCount);
}

void GamePlayManager::PauseScrene_onPausebuttonclick(sl::GameObject* button) {
    Sound::PlayFX(Sound::FX::ButtonClick);
    // A null button gives an empty tag instead of being dereferenced.
    const std::string tag = button ? button->tag() : std::string();
    if (tag == Constants::TAG_BTN_PAUSE_RESUME) {
        world().clock().setTimeScale(1);
        if (PauseScrene* pause = _pauseScript.get()) pause->gameObject().setActive(false);
        Sound::SetMusic(Sound::Music::GamePlay, Sound::MusicState::UnPause);
    } else if (tag == Constants::TAG_BTN_PAUSE_HOME) {
        // LEVEL_END is static and survives the scene change. Left true, it would make LevelEndCR
        // in the next level return before showing any screen.
        SessionManager::LEVEL_END = false;
        SessionManager::screenNo = 0;
        SessionManager::loadingSceneIndex = Constants::SceneNameEnum::MenuScene;
        world().loadScene("LoadingScene");
        // Kills are added here only while the level is undecided; once isLevelEnd_ is set, leaving
        // through this menu does not add them.
        if (!isLevelEnd_) addLevelKillsToTotal();
        Sound::SetMusic(Sound::Music::GamePlay, Sound::MusicState::Stop);
        askForInterstitial();
    } else if (tag == Constants::TAG_BTN_PAUSE_RESTART) {
        // The level number is left as it is, so the gameplay scene loads the same level again.
        SessionManager::LEVEL_END = false;
        SessionManager::loadingSceneIndex = Constants::SceneNameEnum::GamePlayScene;
        world().loadScene("LoadingScene");
        if (!isLevelEnd_) addLevelKillsToTotal();
        Sound::SetMusic(Sound::Music::GamePlay, Sound::MusicState::Stop);
    }
}

sl::Routine GamePlayManager::UnPauseGP(double delay) {
    co_await sl::waitSeconds(delay);
    // Checked after the wait, because the level can be decided during the delay and its music must
    // not come back then.
    if (!isLevelEnd_) Sound::SetMusic(Sound::Music::GamePlay, Sound::MusicState::UnPause);
}

// --- level end -----------------------------------------------------------------------------------------

void GamePlayManager::startLevelEnd(double delay, bool isLevelComplete) {
    // The real time is read now, before the delay, and carried through the routine. A level
    // decided at 100 with a delay of 2 reports 100 to onLevelEndShown, not the time at which the
    // screen appeared.
    startRoutine("LevelEndCR", LevelEndCR(delay, isLevelComplete, world().clock().realtime()));
}

// Shows the outcome of whichever level-end routine finishes its wait first. If a fail with delay 1
// and a completion with delay 3 are both pending, the fail is shown and the completion returns at
// the flag.
sl::Routine GamePlayManager::LevelEndCR(double delay, bool isLevelComplete, double decidedAt) {
    co_await sl::waitSeconds(delay);
    if (SessionManager::LEVEL_END) co_return;  // another level-end routine already showed its screen
    // Set directly after the check with no wait in between, so a second routine cannot slip
    // through before the flag is up.
    SessionManager::LEVEL_END = true;
    Sound::SetMusic(Sound::Music::GamePlay, Sound::MusicState::Stop);
    Sound::StopFX(Sound::FX::Alert);
    SessionManager::isSlowMotion = false;
    const std::string n = std::to_string(level() + 1);
    if (isLevelComplete) {
        if (LevelCompleteFail* screen = _levelCompleteScript.get()) {
            screen->gameObject().setActive(true);
            screen->showLevelComplete();
        }
        // Logged even when the screen reference is missing, since the outcome stands either way.
        logEvent("User_Completed_" + n);
    } else {
        if (LevelCompleteFail* screen = _levelFailScript.get()) {
            screen->gameObject().setActive(true);
            screen->showLevelFail();
        }
        logEvent("User_Failed_" + n);
    }
    // Runs as its own routine, so its one-second wait does not hold back the event below.
    startRoutine("HideLevelData", HideLevelData());
    // Raised last: observers find LEVEL_END set and the screen already active.
    if (onLevelEndShown.hasSubscribers()) onLevelEndShown.raise(isLevelComplete, decidedAt);
}

sl::Routine GamePlayManager::HideLevelData() {
    co_await sl::waitSeconds(1.0);
    // Goes through the cached script rather than _levelsArr and level(), because the Next button
    // may have advanced the level number during the wait.
    if (LevelScript* script = _currentLevelScript.get()) script->gameObject().setActive(false);
}

void GamePlayManager::LevelCompleteFail_OnLevelEndBtnEvent(sl::GameObject* button) {
    Sound::PlayFX(Sound::FX::ButtonClick);
    const std::string tag = button ? button->tag() : std::string();
    // Retry leaves currentLevelNumber alone, so the same level is loaded again.
    if (tag == Constants::TAG_BTN_LVLEND_RETRY) {
        SessionManager::loadingSceneIndex = Constants::SceneNameEnum::GamePlayScene;
        SessionManager::LEVEL_END = false;
    } else if (tag == Constants::TAG_BTN_LVLEND_HOME) {
        SessionManager::LEVEL_END = false;
        SessionManager::screenNo = 0;
        SessionManager::loadingSceneIndex = Constants::SceneNameEnum::MenuScene;
    } else if (tag == Constants::TAG_BTN_LVLEND_NEXT) {
        SessionManager::LEVEL_END = false;
        // Levels count from 0, so 3 is the fourth. This branch sets the number to 4 itself and
        // does not use nextLevel.
        if (SessionManager::currentLevelNumber == 3) {
            // After the fourth level the player returns to the menu before going on.
            SessionManager::screenNo = 0;
            SessionManager::currentLevelNumber = 4;
            SessionManager::loadingSceneIndex = Constants::SceneNameEnum::MenuScene;
        } else {
            SessionManager::screenNo = 1;
            // The number is advanced first because the placeholder test below must look at the
            // level about to be played. Past the last level it wraps to 0.
            SessionManager::currentLevelNumber = nextLevel(SessionManager::currentLevelNumber);
            // A level without content yet can never end: level selection instead, where its card says so.
            SessionManager::loadingSceneIndex = LevelDocuments::isPlaceholder(world(), SessionManager::currentLevelNumber)
                                                    ? Constants::SceneNameEnum::MenuScene
                                                    : Constants::SceneNameEnum::GamePlayScene;
        }
    }
    // The branches above only choose the target; the scene change itself is shared and comes after
    // their settings.
    world().loadSceneAsync("LoadingScene");
}

// Moves on without a level-end screen. Unlike the Next button it makes no stop at the menu after
// index 3: skipping from 3 goes straight to level 4 unless that level is a placeholder.
void GamePlayManager::WatchVideoToSkipLevel() {
    // Must run before the number is advanced: skipping level 2 calls unlockAfter(2) and then moves
    // to 3. In the other order the unlock would be counted from the wrong level.
    StoredProgress::unlockAfter(SessionManager::currentLevelNumber);
    // The skip can be requested while time is stopped by the pause, so the scale is restored
    // before leaving.
    world().clock().setTimeScale(1);
    SessionManager::LEVEL_END = false;
    SessionManager::currentLevelNumber = nextLevel(SessionManager::currentLevelNumber);
    if (LevelDocuments::isPlaceholder(world(), SessionManager::currentLevelNumber)) {
        // Set on the menu path alone; it is the same screen number the Next button uses to bring
        // up level selection.
        SessionManager::screenNo = 1;
        SessionManager::loadingSceneIndex = Constants::SceneNameEnum::MenuScene;
    } else {
        SessionManager::loadingSceneIndex = Constants::SceneNameEnum::GamePlayScene;
    }
    world().loadSceneAsync("LoadingScene");
}

