/*
 * Drives a scripted character by tying each clip to a speed on its path. Start, alert, run and
 * death all go through playAnimation, which sets the mover's speed, plays the clip and records the
 * state that later steps read. Two named routines supply the delays: one sets an idle character
 * off, the other makes an alerted one run, and an alert cancels the first before starting the
 * second. isDead is checked again after each delay, because death does not stop these routines.
 * The animation and the mover are both optional.
 */
#include "characters/character_behaviour.h"

#include "characters/mission_character_damage.h"
#include "characters/start_firing.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/motion/animation.h"
#include "engine/motion/path_mover.h"
#include "game/sound_manager.h"
#include "kit/shot_targets.h"

using Anim = CharacterAnimEnum;

// Scenes and documents refer to members by these strings, so renaming a C++ member must leave its
// string unchanged.
SL_DEFINE_COMPONENT(CharacterBehaviour, CommonCharacterBehaviour) {
    t.field("_walkSpeed", &CharacterBehaviour::_walkSpeed);
    t.field("_runSpeed", &CharacterBehaviour::_runSpeed);
    t.field("timeBeforeWalk", &CharacterBehaviour::timeBeforeWalk);
    t.field("timeBeforeRun", &CharacterBehaviour::timeBeforeRun);
    t.field("isReadingNewsPaper", &CharacterBehaviour::isReadingNewsPaper);
    t.field("isExploded", &CharacterBehaviour::isExploded);
    t.field("startAnimState", &CharacterBehaviour::startAnimState);
    t.field("_alertAnimState", &CharacterBehaviour::_alertAnimState);
    t.field("_runAnimState", &CharacterBehaviour::_runAnimState);
    t.field("type", &CharacterBehaviour::type);
    t.field("HeadshotKill", &CharacterBehaviour::HeadshotKill);
    t.field("explosiveObject", &CharacterBehaviour::explosiveObject);
    t.field("_bombDeathAnimState", &CharacterBehaviour::_bombDeathAnimState);
    t.field("isOnVehicle", &CharacterBehaviour::isOnVehicle);
    t.field("vehicleAnim", &CharacterBehaviour::vehicleAnim);
    t.field("vehicleSM", &CharacterBehaviour::vehicleSM);
    t.field("vehicleTiresScript", &CharacterBehaviour::vehicleTiresScript);
    t.field("_deathAnimStateHeadshoot", &CharacterBehaviour::_deathAnimStateHeadshoot);
    t.field("_deathAnimStatebodyshoot", &CharacterBehaviour::_deathAnimStatebodyshoot);
    t.field("isLaserEnemy", &CharacterBehaviour::isLaserEnemy);
    t.field("startFiringLaser", &CharacterBehaviour::startFiringLaser);
    t.method("startCharacterBehaviour", &CharacterBehaviour::startCharacterBehaviour);
    t.method("MissionCharacterDamage_onDie", &CharacterBehaviour::MissionCharacterDamage_onDie);
    t.method("characterEscaped", &CharacterBehaviour::characterEscaped);
    t.method("characterDoneHisWork", &CharacterBehaviour::characterDoneHisWork);
    t.method("In_Idle_position", &CharacterBehaviour::In_Idle_position);
    t.method("run", &CharacterBehaviour::run);
    t.method("SlowDown", &CharacterBehaviour::SlowDown);
    // Bindings pass a clip name, so this entry leads to the string version and not to the enum
    // one.
    t.method("playAnimation", &CharacterBehaviour::playAnimationNamed);
}

namespace {

enum class Gait { None, Walk, Run, WalkKeepSpeed };

// Clips not listed here, such as standing and death clips, have no gait: playing one changes
// neither the path's speed nor the walking and running flags.
Gait gaitOf(Anim state) {
    switch (state) {
        case Anim::Girl_walk_inPlace:
        case Anim::Girl_normal_run_inPlace:  // a brisk walk: walking speed
        case Anim::walking_inPlace:
        case Anim::Suitcase_walk:
            return Gait::Walk;
        case Anim::fast_run_inPlace_Girl:
        case Anim::standard_run_inPlace:
        case Anim::Suitcase_Run:
            return Gait::Run;
        // Sets the walking flag but leaves the speed as it was, so moveAfterIdle gives the path
        // its walking speed beforehand.
        case Anim::walking_inPlace_readingNewsPaper:
            return Gait::WalkKeepSpeed;
        default:
            return Gait::None;
    }
}

// Standing clips after which the character sets off on its own.
bool isIdleStart(Anim state) {
    return state == Anim::unarmed_idle_01 || state == Anim::texting_while_standing || state == Anim::Suitcase_idle ||
           state == Anim::bomb_planting || state == Anim::locker_opening;
}

}  // namespace

void CharacterBehaviour::onCreated() {
    _animationComp = getComponent<sl::Animation>();
    _spMove = getComponent<sl::PathMover>();
}

sl::Animation* CharacterBehaviour::animation() const { return _animationComp.get(); }
sl::PathMover* CharacterBehaviour::pathMover() const { return _spMove.get(); }

void CharacterBehaviour::startCharacterBehaviour() {
    if (isIdleStart(startAnimState)) startRoutine("moveAfterIdle", moveAfterIdle());
    // In_Idle_position may have disabled the mover, so a start has to enable it again.
    if (sl::PathMover* mover = pathMover()) mover->setEnabled(true);
    playAnimation(startAnimState);
}

// The state is recorded even when the character lacks the clip, and NONE is recorded without
// touching the clip that is playing. The gait flags are only ever set, so isWalking means "has
// walked" to onAlert and run.
void CharacterBehaviour::playAnimation(Anim state) {
    sl::PathMover* mover = pathMover();
    switch (gaitOf(state)) {
        case Gait::Walk:
            isWalking = true;
            if (mover) mover->changeSpeed(_walkSpeed);
            break;
        case Gait::Run:
            isRunning = true;
            if (mover) mover->changeSpeed(_runSpeed);
            break;
        case Gait::WalkKeepSpeed:
            isWalking = true;
            break;
        case Gait::None:
            break;
    }
    if (state == Anim::Shoot && isLaserEnemy)
        if (StartFiring* laser = startFiringLaser.get()) laser->StartLaser();
    if (state != Anim::NONE) playClip(characterAnimName(state));
    _currentAnimstate = state;
}

// An unknown name becomes NONE: no clip starts, but the current state is reset to NONE.
void CharacterBehaviour::playAnimationNamed(std::string clipName) { playAnimation(characterAnimFromName(clipName)); }

void CharacterBehaviour::playClip(std::string_view name) {
    if (sl::Animation* anim = animation(); anim && anim->exists(name)) anim->play(name);
}

sl::Routine CharacterBehaviour::moveAfterIdle() {
    co_await sl::waitSeconds(timeBeforeWalk);
    sl::PathMover* mover = pathMover();
    // The character may have died during the wait, and a dead one must not set off.
    if (!mover || isDead) co_return;
    // A mover with autoStart is taken to be under way already, so neither its start nor its speed
    // is touched here.
    if (!mover->autoStart) {
        mover->start();
        mover->changeSpeed(_walkSpeed);
    }
    if (type == CharacterTypeEnum::CIVILIANMALE || type == CharacterTypeEnum::ENEMY) {
        // The standing clip decides the walk: one that stood with a suitcase keeps it, or reads a
        // newspaper if so marked, and the others walk empty-handed.
        if (_currentAnimstate != Anim::Suitcase_idle) playAnimation(Anim::walking_inPlace);
        else playAnimation(isReadingNewsPaper ? Anim::walking_inPlace_readingNewsPaper : Anim::Suitcase_walk);
    } else {
        playAnimation(Anim::Girl_walk_inPlace);
    }
}

void CharacterBehaviour::onAlert() {
    if (isDead || isAlerted) return;
    // Set before the raise so that a handler asking about this character sees it alerted.
    isAlerted = true;
    if (OnCharacterAlert.hasSubscribers()) OnCharacterAlert.raise(&gameObject());
    // Otherwise a walk still waiting for its delay would begin in the middle of the alert.
    stopRoutine("moveAfterIdle");
    startRoutine("runAfterALertCR", runAfterALertCR());
    if (!isRunning) playAnimation(_alertAnimState);
    if (isWalking) {
        playAnimation(_alertAnimState);
        // Holds the character in place while it plays the alert clip; run resumes the path after
        // timeBeforeRun.
        if (sl::PathMover* mover = pathMover()) mover->pause();
    }
}

sl::Routine CharacterBehaviour::runAfterALertCR() {
    co_await sl::waitSeconds(timeBeforeRun);
    run();
}

// A path that has not begun is started, and one that was walked is resumed from the pause made by
// onAlert. In the remaining cases the path is left as it is and only its speed changes.
void CharacterBehaviour::run() {
    sl::PathMover* mover = pathMover();
    if (!mover || isDead) return;
    if (!mover->autoStart && !isRunning && !isWalking) mover->start();
    else if (isWalking) mover->resume();
    // Needed even though playAnimation sets speeds too, because _runAnimState may name a clip
    // without a gait.
    mover->changeSpeed(_runSpeed);
    playAnimation(_runAnimState);
}

void CharacterBehaviour::playDeathFrom(const std::vector<Anim>& clips) {
    // An empty list is a data slip: the character then simply stays in its last pose.
    if (clips.empty()) {
        sl::Log::warning("CharacterBehaviour: " + gameObject().name() + " has no death animation");
        return;
    }
    // The upper bound is excluded: three clips give a pick of 0, 1 or 2.
    const int pick = world().random().range(0, static_cast<int>(clips.size()));
    playAnimation(clips[static_cast<size_t>(pick)]);
}

void CharacterBehaviour::MissionCharacterDamage_onDie(sl::GameObject*) {
    if (isDead) return;
    // Set first, so that a second die event does nothing and a pending walk or run gives up when
    // its delay ends.
    isDead = true;
    if (sl::PathMover* mover = pathMover(); mover && mover->isActiveAndEnabled()) mover->stop();
    if (sl::Animation* anim = animation()) anim->stop();
    // HeadshotKill alone selects the list, so it must have its final value before the die event is
    // raised.
    playDeathFrom(HeadshotKill ? _deathAnimStateHeadshoot : _deathAnimStatebodyshoot);
    SoundManager::PlayFX(SoundManager::FX::HumanHit);
    if (isOnVehicle) {
        if (sl::PathMover* car = vehicleSM.get()) car->stop();
        if (sl::Animation* carAnim = vehicleAnim.get()) carAnim->play();
        if (sl::Component* wheels = vehicleTiresScript.get()) wheels->setEnabled(false);
    }
    if (isLaserEnemy)
        if (StartFiring* laser = startFiringLaser.get()) laser->TurnOffLaser();
    // A target that had to die by a head shot and was killed by a body shot sets off its bomb.
    const auto* damage = getComponent<MissionCharacterDamage>();
    // Without a damage component the kill counts as a body shot.
    const bool headHit = damage && damage->hitHeadShot;
    if (HeadshotKill && !headHit)
        if (sl::GameObject* bomb = explosiveObject.get()) {
            bomb->setActive(true);
            // Every explosive component on the bomb's object takes the damage; components of other
            // kinds are passed over.
            for (const auto& component : bomb->components())
                if (auto* explosive = dynamic_cast<ExplosiveShotTarget*>(component.get())) explosive->ApplyDamage(100);
            // Comes last so that it replaces the death clip started above.
            playAnimation(_bombDeathAnimState);
        }
}

void CharacterBehaviour::raiseEscaped() {
    if (OnCharacterEscaped.hasSubscribers()) OnCharacterEscaped.raise(&gameObject());
}

void CharacterBehaviour::characterEscaped(sl::GameObject*) { raiseEscaped(); }

void CharacterBehaviour::characterDoneHisWork(sl::GameObject*) {
    if (!isAlerted) raiseEscaped();
}

void CharacterBehaviour::In_Idle_position() {
    // Changing the start state too means that a later startCharacterBehaviour begins from idle and
    // sets off after timeBeforeWalk.
    startAnimState = Anim::unarmed_idle_01;
    if (sl::PathMover* mover = pathMover()) mover->setEnabled(false);
    playAnimation(Anim::unarmed_idle_01);
}

void CharacterBehaviour::SlowDown() {
    // NONE has no clip name to slow down. At speed 0.01 a clip of 2 s would take 200 s, which
    // looks frozen.
    if (_currentAnimstate != Anim::NONE)
        if (sl::Animation* anim = animation()) anim->setSpeed(characterAnimName(_currentAnimstate), 0.01f);
    if (sl::PathMover* mover = pathMover(); mover && mover->enabled()) mover->pause();
    // A pending walk or run is dropped here, not postponed.
    stopAllRoutines();
}
