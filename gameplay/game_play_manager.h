// The one controller of the gameplay scene: places the player at the level's spawn point, fills and shows
// the objective screen, starts the level when the objective is accepted, handles the HUD, the weapon's
// events and the pause and level-end screens, ends the level in one guarded routine, and turns the screens'
// buttons into scene changes through the loading scene.
//
// Index:
//   creation, subscriptions, start ........ onCreated, onEnabled/onDisabled, onStarted (startGamePlay)
//   objective start, HUD, weapon .......... ObjectiveScreen_onOBJbuttonclick, GamePlayUIManager_*, WeaponBehavior_*
//   pause ................................. GamePlayUIManager_OnPauseBtnEvent, PauseScrene_onPausebuttonclick, UnPauseGP
//   level end ............................. LevelEndCR, HideLevelData, LevelCompleteFail_OnLevelEndBtnEvent
//   outcome handlers ...................... the level's decisions (kills, escapes, vehicles, drones, lasers)
//   bullet time ........................... WeaponBehavior_BulletTimeEffect, Death_timer
// Depends on: engine (core, ui, render_model), game/, gameplay screens, kit/ and weapon/.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/render_model/render_frame.h"
#include "game/constants.h"

namespace sl {
class Camera;
class RenderSettings;
struct RaycastHit;
}  // namespace sl
class FPSPlayer;
class GamePlayUIManager;
class HeaderFooter;
class ImpactEffects;
class InputControl;
class LevelCompleteFail;
class LevelScript;
class ObjectiveScreen;
class PauseScrene;
class WeaponBehavior;
class WeaponList;

class GamePlayManager : public sl::Component {
    SL_COMPONENT(GamePlayManager, sl::Component)
public:
    static inline sl::Event<sl::GameObject*> OnGamePlayBtnEvent;
    static inline sl::Event<> OnRestartEvent;
    static inline sl::Event<> OnHomeBtnEvent;
    static inline sl::Delegate<bool(sl::GameObject*)> onWrongEnemyKilled;
    static inline sl::Event<> OnStartGamePlay;
    // A level-end screen was shown: whether the level was completed, and the real time at which the
    // routine that showed it was started (the moment the level was decided). For observers (the runner).
    static inline sl::Event<bool, double> onLevelEndShown;
    // The bullet-time sequence, for observers (the runner): a request was granted; the slow phase began
    // (time scale 0.08); the slow phase ended (time scale 1).
    static inline sl::Event<> onBulletTimeStarted;
    static inline sl::Event<> onSlowMotionStarted;
    static inline sl::Event<> onSlowMotionEnded;

    // The bullet-time sequence's timing: the slow phase's time scale; the fixed step is the time scale
    // times kFixedStepPerScale; the kill camera shows kKillCameraAfter real seconds into the slow phase,
    // which lasts kKillCameraAfter + kSlowPhaseRest real seconds; the wait for the bullet to reach its
    // target ends after kBulletWaitCap real seconds whatever the distance (a large collider's pivot can
    // be further than a unit from any point the bullet reaches).
    static constexpr double kSlowMotionScale = 0.08;
    static constexpr double kFixedStepPerScale = 0.08;
    static constexpr double kKillCameraAfter = 0.2;
    static constexpr double kSlowPhaseRest = 2.5;
    static constexpr double kBulletWaitCap = 4.0;

    sl::Ref<GamePlayUIManager> _gamePlayUIManager;
    sl::Ref<LevelCompleteFail> _levelFailScript;
    sl::Ref<LevelCompleteFail> _levelCompleteScript;
    sl::Ref<HeaderFooter> _headerFooterScript;
    sl::Ref<ObjectiveScreen> _objectiveScript;
    sl::Ref<PauseScrene> _pauseScript;
    sl::Ref<WeaponList> weaponList;
    sl::Ref<InputControl> inputControlHandler;
    sl::Ref<FPSPlayer> fpsPlayerScript;
    sl::ObjectRef playerRigMain;
    std::vector<sl::ObjectRef> _levelsArr;
    std::vector<sl::ObjectRef> _playerTransforms;
    std::vector<sl::Ref<sl::Camera>> cameras;
    sl::SkyGradient _daySkyBox;
    sl::SkyGradient _nightSkyBox{{0.02f, 0.03f, 0.07f}, {0.08f, 0.09f, 0.14f}, {0.03f, 0.03f, 0.04f}};
    sl::ObjectRef Death_Camera;
    sl::Ref<LevelScript> _currentLevelScript;
    sl::ObjectRef DeathCam;
    std::vector<sl::ObjectRef> Weapons;
    sl::ObjectRef _fireButton;

    static inline sl::Ref<GamePlayManager> GPM;

    bool isLevelEnd() const { return isLevelEnd_; }

    // --- lifecycle -------------------------------------------------------------------------------------
    void startGamePlay();
    void populateObjectiveScreenData();
    void SetGunAndItsSpecs();
    void LoadDayNightSettings();
    void LoadSunOrMoon(sl::RenderSettings& settings, bool day);
    void OnUpdateKillCount();
    void WatchVideoToSkipLevel();

    // --- handlers --------------------------------------------------------------------------------------
    void FPSPlayer_OnUpdateHealth(float value);
    void GamePlayUIManager_OnButtonDown(sl::GameObject* button);
    void GamePlayUIManager_OnButtonUp(sl::GameObject* button);
    void GamePlayUIManager_OnPauseBtnEvent();
    void LevelCompleteFail_OnLevelEndBtnEvent(sl::GameObject* button);
    void ObjectiveScreen_onOBJbuttonclick(sl::GameObject* button);
    void PauseScrene_onPausebuttonclick(sl::GameObject* button);
    void WeaponBehavior_onBulletsUpdate(int totalBullets, int bulletsLeft);
    void WeaponBehavior_onFireOneShot();
    void WeaponBehavior_OnFirstShotMissed();
    bool WeaponBehavior_BulletTimeEffect(ImpactEffects* effects, WeaponBehavior* weapon, const sl::RaycastHit& hit,
                                         sl::GameObject* projectile, float damage, glm::vec3 direction,
                                         glm::vec3 playerPos, sl::Transform* shooter, bool isPlayer, bool isExplosion);
    void SliderController_OnUpdateXFactor(const std::string& text);
    void CharacterBehaviour_OnCharacterEscaped(sl::GameObject* character);
    void CharacterDamage_OnCharacterDied();
    void SimpleVehicle_OnEnemyCarEscaped();
    void Drone_OnCaught();
    void BurstTire_OnEnemyCarAccident();
    void OnPlayerDeath_Sniper();
    void JeepDestoyed();
    void DroneDestroyed();
    void MissionCharacterDamage_onDie(sl::GameObject* character);
    void OnPlayerDeath_AK();
    // Counts one kill; true when the level's kill target is reached.
    bool EnemyKillCOuntHelper();
    // Writes the hint and starts the fail routine, unless the level is already decided.
    void failLevel(Constants::LevelFailHintEnum hint);
    void writeFailHint(Constants::LevelFailHintEnum hint);

    // Starts the guarded level-end routine (the outcome rules call it with their delays).
    void startLevelEnd(double delay, bool isLevelComplete);

protected:
    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override;
    void onStarted() override;

private:
    sl::Routine LevelEndCR(double delay, bool isLevelComplete, double decidedAt);
    sl::Routine HideLevelData();
    sl::Routine updateGameplayUICR();
    sl::Routine AlertEnvironment();
    sl::Routine UnPauseGP(double delay);
    // Bullet time (game_play_manager_bullet_time.cpp).
    bool grantsBulletTime(const sl::RaycastHit& hit, float damage) const;
    // Made at the level's start: the bullet's holder, the kill camera's pivot, room for the particles.
    void prepareBulletTime();
    sl::ObjectRef bulletHolder_, killCameraPivot_;
    sl::Routine Death_timer(sl::ObjectRef bullet, sl::ObjectRef target);
    void logEvent(const std::string& name);
    void askForInterstitial();
    void addLevelKillsToTotal();
    int level() const;
    void showPlayerDeath();
    LevelScript* levelScript() const;

    bool isLevelEnd_ = false;
};
