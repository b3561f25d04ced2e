/*
 * Plays the reactions of the hostage and the hostage taker when GamePlayManager reports a kill.
 */
#include "gameplay/hostage_mechanism.h"

#include "characters/character_behaviour.h"
#include "gameplay/level_script.h"

SL_DEFINE_COMPONENT(HostageMechanism, sl::Component) {
    t.field("hostageCharacterBehaviour", &HostageMechanism::hostageCharacterBehaviour);
    t.field("enemyCharacterBehaviour", &HostageMechanism::enemyCharacterBehaviour);
    t.method("AlertHostage", &HostageMechanism::AlertHostage);
    t.method("AlertEnemy", &HostageMechanism::AlertEnemy);
}

void HostageMechanism::AlertHostage() {
    CharacterBehaviour* hostage = hostageCharacterBehaviour.get();
    // Without a living hostage nothing changes, and isHostageLevel keeps its value.
    if (!hostage || hostage->isDead) return;
    hostage->onAlert();
    // GamePlayManager reads this flag at each event, so clearing it switches its hostage rules
    // off.
    if (auto* script = getComponent<LevelScript>()) script->isHostageLevel = false;
}

void HostageMechanism::AlertEnemy() {
    CharacterBehaviour* taker = enemyCharacterBehaviour.get();
    if (!taker || taker->isDead) return;
    taker->playAnimation(CharacterAnimEnum::Shoot);
}
