// A scripted character: a civilian, a marked target, a police officer, a prisoner, a courier, a hostage.
// It stands idle or walks its waypoint path, turns alert once when a shot is heard (and, after
// timeBeforeRun, runs along its path), and dies with a clip chosen by where it was hit. Reaching the end of
// its path or finishing its job is bound in the scene to characterEscaped / characterDoneHisWork, which
// raise OnCharacterEscaped for the outcome rules; OnCharacterAlert tells the scenarios someone was alerted.
//
// States: idle (standing clip) -> walking (after timeBeforeWalk) -> alerted (walk paused) -> running
// (after timeBeforeRun) -> escaped, or dead at any point. Death is final, alert happens once; SlowDown
// freezes any state for bullet time.
//
// Document fields: the public fields below by their own names; animation fields take a clip name or its
// number; "explosiveObject" is the bomb's object, "vehicleTiresScript" the wheels' component.
// By-name methods: startCharacterBehaviour, onAlert, MissionCharacterDamage_onDie (the die event),
// characterEscaped, characterDoneHisWork, In_Idle_position, run, SlowDown, playAnimation (a clip name).
// Depends on: common_character_behaviour.h, character_anim_enum.h, character_type_enum.h, engine/core,
// engine/motion (Animation, PathMover), game/sound_manager.h, kit/shot_targets.h (the bomb's damage).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "characters/character_anim_enum.h"
#include "characters/character_type_enum.h"
#include "characters/common_character_behaviour.h"
#include "engine/core/event.h"

namespace sl {
class Animation;
class PathMover;
}  // namespace sl
class StartFiring;

class CharacterBehaviour : public CommonCharacterBehaviour {
    SL_COMPONENT(CharacterBehaviour, CommonCharacterBehaviour)
public:
    // Both pass the character's own object.
    static inline sl::Event<sl::GameObject*> OnCharacterEscaped;
    static inline sl::Event<sl::GameObject*> OnCharacterAlert;

    float _walkSpeed = 1.4f;
    float _runSpeed = 4.f;
    int timeBeforeWalk = 0;
    int timeBeforeRun = 0;
    bool isReadingNewsPaper = false;
    bool isWalking = false;  // a walking clip has been played (never cleared)
    bool isRunning = false;  // a running clip has been played (never cleared)
    bool isExploded = false;  // caught in a blast

    CharacterAnimEnum startAnimState = CharacterAnimEnum::unarmed_idle_01;
    CharacterAnimEnum _alertAnimState = CharacterAnimEnum::Alert_02;
    CharacterAnimEnum _runAnimState = CharacterAnimEnum::standard_run_inPlace;
    CharacterAnimEnum _currentAnimstate = CharacterAnimEnum::NONE;
    CharacterTypeEnum type = CharacterTypeEnum::CIVILIANMALE;
    bool HeadshotKill = false;  // this target must die by a head shot; also set by any head hit
    sl::ObjectRef explosiveObject;  // a bomb worn by the character
    CharacterAnimEnum _bombDeathAnimState = CharacterAnimEnum::flying_back_death;
    bool isOnVehicle = false;
    sl::Ref<sl::Animation> vehicleAnim;
    sl::Ref<sl::PathMover> vehicleSM;
    sl::Ref<sl::Component> vehicleTiresScript;
    std::vector<CharacterAnimEnum> _deathAnimStateHeadshoot;
    std::vector<CharacterAnimEnum> _deathAnimStatebodyshoot;
    bool isLaserEnemy = false;
    sl::Ref<StartFiring> startFiringLaser;

    // The level (or a prisoner spawn, or a stopped vehicle) starts the character.
    virtual void startCharacterBehaviour();
    void onAlert() override;
    // Plays the clip of that state (nothing for NONE) with its effect on the path's speed.
    void playAnimation(CharacterAnimEnum animationState);
    // playAnimation for a state given by its clip name (scene bindings and keyframe events).
    void playAnimationNamed(std::string clipName);
    // Plays the clip of that name on the character's animation, when it has one. Takes a view: the clip
    // names are constants, and a run clip's name is too long to copy without an allocation.
    void playClip(std::string_view name);
    void run();
    void MissionCharacterDamage_onDie(sl::GameObject* characterObj);
    // Bound to the path's end or a job's last waypoint; the argument is ignored.
    void characterEscaped(sl::GameObject* character);
    // As characterEscaped, but only while the character has not been alerted.
    void characterDoneHisWork(sl::GameObject* character);
    void In_Idle_position();
    // Bullet time: freezes the clip, the path and the timed routines.
    void SlowDown();

    sl::Animation* animation() const;
    sl::PathMover* pathMover() const;

protected:
    void onCreated() override;

private:
    sl::Routine moveAfterIdle();
    sl::Routine runAfterALertCR();
    void raiseEscaped();
    void playDeathFrom(const std::vector<CharacterAnimEnum>& clips);

    sl::Ref<sl::Animation> _animationComp;
    sl::Ref<sl::PathMover> _spMove;
};
