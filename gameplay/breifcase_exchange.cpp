/*
 * Runs the courier's exchange as a timed routine between pausing and resuming the path mover. The
 * briefcase model's own active flag is the only record of who has the case, and it selects the
 * idle and walk animations. An alert cancels the routine and resumes the path directly.
 */
#include "gameplay/breifcase_exchange.h"

#include "characters/character_behaviour.h"
#include "engine/core/log.h"
#include "engine/motion/path_mover.h"

SL_DEFINE_COMPONENT(BreifcaseExchange, sl::Component) {
    t.field("briefCase", &BreifcaseExchange::briefCase);
    t.field("talkingTime", &BreifcaseExchange::talkingTime);
    t.method("StopForBriefcaseExchanging", &BreifcaseExchange::StopForBriefcaseExchanging);
}

// Paired with onDisabled, so alerts reach the component only while it is enabled.
void BreifcaseExchange::onEnabled() {
    CharacterBehaviour::OnCharacterAlert.subscribe(this, &BreifcaseExchange::CharacterBehaviour_OnCharacterAlert);
}

void BreifcaseExchange::onDisabled() {
    CharacterBehaviour::OnCharacterAlert.unsubscribe(this, &BreifcaseExchange::CharacterBehaviour_OnCharacterAlert);
}

void BreifcaseExchange::onStarted() { _characterBehav = getComponent<CharacterBehaviour>(); }

bool BreifcaseExchange::carriesCase() const {
    // A missing case model counts as not carrying, which selects the unarmed animations.
    const sl::GameObject* bag = briefCase.get();
    return bag && bag->activeSelf();
}

void BreifcaseExchange::resumePath() {
    if (CharacterBehaviour* courier = _characterBehav.get())
        if (sl::PathMover* mover = courier->pathMover()) mover->resume();
}

void BreifcaseExchange::StopForBriefcaseExchanging() {
    if (!_characterBehav) _characterBehav = getComponent<CharacterBehaviour>();  // reached before its first frame
    CharacterBehaviour* courier = _characterBehav.get();
    if (!courier) return;  // a courier without its behaviour has no exchange
    // Paused, so that resumePath can carry on along the same path.
    if (sl::PathMover* mover = courier->pathMover()) mover->pause();
    courier->playAnimation(carriesCase() ? CharacterAnimEnum::Suitcase_idle : CharacterAnimEnum::unarmed_idle_01);
    startRoutine("ResumeWalk", ResumeWalk());
}

sl::Routine BreifcaseExchange::ResumeWalk() {
    co_await sl::waitSeconds(talkingTime);
    // The flip works both ways: a courier with the case hands it over, one without it receives it.
    if (sl::GameObject* bag = briefCase.get()) bag->setActive(!bag->activeSelf());
    co_await sl::waitSeconds(2);
    sl::Log::info("Resume Walk Finished");
    resumePath();
    // The flag is read again after the flip, so the walk matches what the courier now holds.
    if (CharacterBehaviour* courier = _characterBehav.get())
        courier->playAnimation(carriesCase() ? CharacterAnimEnum::Suitcase_walk : CharacterAnimEnum::walking_inPlace);
}

void BreifcaseExchange::CharacterBehaviour_OnCharacterAlert(sl::GameObject*) {
    sl::Log::info("Alert");
    // Stopped first, or the waiting routine would still flip the case and change the animation
    // later. A flip already made stays.
    stopAllRoutines();
    resumePath();
}
