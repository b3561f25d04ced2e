// The outcome rules of a level: which kills count towards the objective, which kills, escapes, misses and
// deaths fail the level, and with which hint. Each rule is a handler of an event raised elsewhere and ends
// in the guarded level-end routine.
#include <string>

#include "characters/character_behaviour.h"
#include "characters/shake.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/render_model/camera.h"
#include "engine/ui/text.h"
#include "game/economy_manager.h"
#include "game/session_manager.h"
#include "game/sound_manager.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/game_play_ui_manager.h"
#include "gameplay/hostage_mechanism.h"
#include "gameplay/level_complete_fail.h"
#include "gameplay/level_script.h"
#include "gameplay/shot_record.h"
#include "kit/fps_player.h"
#include "kit/weapon_list.h"
#include "services/haptics.h"
#include "weapon/weapon_behaviour_extention.h"

using Sound = SoundManager;
using Hint = Constants::LevelFailHintEnum;

namespace {

// A null object is ignored, so the death display can pass HUD and weapon references that may be
// unset.
void setActive(sl::GameObject* object, bool active) {
    if (object) object->setActive(active);
}

}  // namespace

// Borrowed pointer, null when no level script is set, so the handlers test it before use.
LevelScript* GamePlayManager::levelScript() const { return _currentLevelScript.get(); }

// Only the text on the fail screen changes here; the level is not ended. If the screen or its text
// is unset, the hint is dropped silently.
void GamePlayManager::writeFailHint(Hint hint) {
    if (LevelCompleteFail* screen = _levelFailScript.get())
        if (sl::Text* text = screen->txt_failHint.get()) text->text = Constants::LevelFailHintTexts(static_cast<int>(hint));
}

// The first outcome wins. The flag is raised before anything else happens, so a second failure,
// such as a police kill just after a civilian kill, returns at once and cannot overwrite the hint
// already shown.
void GamePlayManager::failLevel(Hint hint) {
    if (isLevelEnd_) return;
    isLevelEnd_ = true;
    writeFailHint(hint);
    startLevelEnd(5, false);
}

// Counts one kill, refreshes the display and tells whether the objective is met. The increment
// comes first, so the kill being handled is included: with a target of 3 the third call returns
// true, and so does a fourth, because the test is "at least". Without a level script nothing is
// counted and the answer is false. Each call adds a kill, so it must run once per kill and not
// serve as a query.
bool GamePlayManager::EnemyKillCOuntHelper() {
    LevelScript* script = levelScript();
    if (!script) return false;
    ++script->killCount;
    OnUpdateKillCount();
    return script->killCount >= EconomyManager::killCount(level(), 1);
}

void GamePlayManager::MissionCharacterDamage_onDie(sl::GameObject* character) {
    if (!character) return;
    LevelScript* script = levelScript();
    // The character leaves the level's list before its type is looked at, so even one that is
    // ignored below no longer stands in it.
    if (script) std::erase(script->_characters, sl::ObjectRef(character));
    auto* behaviour = character->getComponent<CharacterBehaviour>();
    if (!behaviour) return;  // a died object without a character behaviour is ignored
    HostageMechanism* hostage = script ? script->getComponent<HostageMechanism>() : nullptr;
    // Read once before the switch, because AlertHostage can clear the script's flag while this
    // death is being handled.
    const bool hostageLevel = script && script->isHostageLevel;
    switch (behaviour->type) {
        case CharacterTypeEnum::CIVILIANFEMALE:
        case CharacterTypeEnum::CIVILIANMALE:
            if (behaviour->isExploded) return;  // caught in a blast: not the player's doing
            failLevel(Hint::INNOCENTKILL);
            if (hostageLevel && hostage) hostage->AlertEnemy();
            return;
        case CharacterTypeEnum::ENEMY:
            // The order of the tests decides which hint is shown. A wrong target is reported
            // first, then a missed headshot requirement, then a blast. An enemy that must die by
            // headshot and fails that test therefore gives HEADSHOT even when an explosion killed
            // it. None of these three kills reaches the kill counter.
            if (onWrongEnemyKilled.hasSubscribers() && onWrongEnemyKilled.invoke(character)) {
                failLevel(Hint::WRONG_GUY);
            } else if (behaviour->HeadshotKill && !killedByHeadShot(*character)) {
                failLevel(Hint::HEADSHOT);
            } else if (behaviour->isExploded) {
                failLevel(Hint::EXPLODED_KILL);
            } else {
                // With a living hostage this also clears isHostageLevel, so from then on neither a
                // missed first shot nor CharacterDamage_OnCharacterDied applies the hostage rules.
                if (hostageLevel && hostage) hostage->AlertHostage();
                if (EnemyKillCOuntHelper()) startLevelEnd(5, true);
            }
            return;
        case CharacterTypeEnum::POLICE:
            failLevel(Hint::POLICE_KILL);
            return;
    }
}

void GamePlayManager::CharacterDamage_OnCharacterDied() {
    LevelScript* script = levelScript();
    // While the hostage rules hold and the hostage is alive, a death reported here fails the level
    // with RESCUE_HOSTAGE_FIRST. A dead or unset hostage skips the rule.
    if (script && script->isHostageLevel)
        if (auto* hostage = script->getComponent<HostageMechanism>())
            if (CharacterBehaviour* held = hostage->hostageCharacterBehaviour.get(); held && !held->isDead) {
                writeFailHint(Hint::RESCUE_HOSTAGE_FIRST);
                startLevelEnd(1.5, false);
            }
    // The helper stands left of the && on purpose: the kill is counted and displayed even when the
    // level has already ended. Swapping the operands would lose that kill.
    if (EnemyKillCOuntHelper() && !isLevelEnd_) {
        isLevelEnd_ = true;
        startLevelEnd(5, true);
    }
}

void GamePlayManager::CharacterBehaviour_OnCharacterEscaped(sl::GameObject* character) {
    if (isLevelEnd_) return;
    isLevelEnd_ = true;
    auto* behaviour = character ? character->getComponent<CommonCharacterBehaviour>() : nullptr;
    // The hint depends on whether the character was alerted when it got away. A null character, or
    // one without the common behaviour, counts as not alerted and gives WORK_DONE.
    writeFailHint(behaviour && behaviour->isAlerted ? Hint::CRIMINAL_ESCAPED : Hint::WORK_DONE);
    startLevelEnd(5, false);
}

void GamePlayManager::SimpleVehicle_OnEnemyCarEscaped() { failLevel(Hint::CRIMINAL_CAR_ESCAPED); }

// A crash wins the level outright, without going through the kill counter, so the kill target does
// not matter here.
void GamePlayManager::BurstTire_OnEnemyCarAccident() {
    if (isLevelEnd_) return;
    isLevelEnd_ = true;
    startLevelEnd(5, true);
}

void GamePlayManager::Drone_OnCaught() { failLevel(Hint::DRONE_CAUGHT); }

// A destroyed jeep counts as one kill towards the same target as the enemies.
void GamePlayManager::JeepDestoyed() {
    if (EnemyKillCOuntHelper()) startLevelEnd(5, true);
}

void GamePlayManager::DroneDestroyed() {
    if (EnemyKillCOuntHelper()) startLevelEnd(5, true);
}

// What both player deaths show: the cracked glass, the blood, the death camera and the weapon in hand.
void GamePlayManager::showPlayerDeath() {
    Sound::PlayFX(Sound::FX::GlassBreak);
    // The size test protects the fixed index 1; a scene with fewer than two cameras just skips
    // this step.
    if (cameras.size() > 1)
        if (sl::Camera* camera = cameras[1].get()) camera->setEnabled(false);
    WeaponList* list = weaponList.get();
    sl::GameObject* inHand = list ? list->currentWeaponObject() : nullptr;
    // The scope picture belongs to the weapon held at the moment of death, so it is looked up
    // through the weapon list. With no weapon or no extension there is nothing to hide.
    if (auto* zoom = inHand ? inHand->getComponent<WeaponBehaviourExtention>() : nullptr)
        setActive(zoom->zoomScopeImage.get(), false);
    if (GamePlayUIManager* hud = _gamePlayUIManager.get()) {
        setActive(hud->mirrorImage.get(), true);
        setActive(hud->bloodImage.get(), true);
    }
    if (sl::GameObject* deathCam = DeathCam.get()) {
        deathCam->setActive(true);
        if (auto* shake = deathCam->getComponent<Shake>()) shake->setEnabled(true);
    }
    // The selected gun index counts from 1 and Weapons from 0: gun 1 shows Weapons[0]. An index of
    // 0 gives -1, which the test rejects before the cast to size_t could turn it into a huge
    // number.
    const int weapon = SessionManager::currentSelectedGunIndex - 1;
    if (weapon >= 0 && weapon < static_cast<int>(Weapons.size())) setActive(Weapons[static_cast<size_t>(weapon)].get(), true);
    Haptics::vibrate();
}

void GamePlayManager::OnPlayerDeath_Sniper() {
    if (isLevelEnd_) return;
    // Raised before ApplyDamage, so if that damage leads to another death handler, such as
    // OnPlayerDeath_AK, it stops at its own guard and the sniper hint stays.
    isLevelEnd_ = true;
    writeFailHint(Hint::SNIPER_DEATH);
    if (FPSPlayer* player = fpsPlayerScript.get()) player->ApplyDamage(500, nullptr, false);
    showPlayerDeath();
    startLevelEnd(4, false);
}

void GamePlayManager::OnPlayerDeath_AK() {
    if (isLevelEnd_) return;
    isLevelEnd_ = true;
    writeFailHint(Hint::PLAYER_DEATH);
    showPlayerDeath();
    startLevelEnd(4, false);
}

void GamePlayManager::WeaponBehavior_OnFirstShotMissed() {
    Sound::PlayFX(Sound::FX::Alert);
    Sound::SetMusic(Sound::Music::GamePlay, Sound::MusicState::Pause);
    // Stays 0 when there is no sound manager or alert source, and the routine that resumes the
    // music is still started.
    double alertLength = 0;
    if (SoundManager* sound = SoundManager::Instance.get())
        if (sl::AudioSource* alert = sound->alert.get()) alertLength = alert->clipLength();
    startRoutine("UnPauseGP", UnPauseGP(alertLength));
    LevelScript* script = levelScript();
    // On other levels a missed first shot only sounds the alert and pauses the music; on a hostage
    // level it also loses the level.
    if (script && script->isHostageLevel) {
        isLevelEnd_ = true;
        writeFailHint(Hint::WASTED_BULLET);
        startLevelEnd(1.5, false);
    }
}
