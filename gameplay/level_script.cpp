#include "gameplay/level_script.h"

#include "characters/ai.h"
#include "characters/character_behaviour.h"

namespace {
constexpr float kAlertedRange = 1000.f;  // an alerted armed NPC hears, sees and shoots this far
}

SL_DEFINE_COMPONENT(LevelScript, sl::Component) {
    t.field("_characters", &LevelScript::_characters);
    t.field("_sMs", &LevelScript::_sMs);
    t.field("_AICharacters", &LevelScript::_AICharacters);
    t.field("_rotation", &LevelScript::_rotation);
    t.field("isDay", &LevelScript::isDay);
    t.field("isHostageLevel", &LevelScript::isHostageLevel);
    t.field("isAlerted", &LevelScript::isAlerted);
    t.field("isSighted", &LevelScript::isSighted);
    t.method("startGame", &LevelScript::startGame);
    t.method("alertAllcharacters", &LevelScript::alertAllcharacters);
    t.method("SlowDownEnvironment", &LevelScript::SlowDownEnvironment);
    t.method("stopsMs", &LevelScript::stopsMs);
}

void LevelScript::startGame() {
    // The alert after the first shot copies the characters: room for them now, not in that frame.
    alerting_.reserve(_characters.size());
    // Copies: starting a character may change the lists.
    std::vector<sl::ObjectRef> characters = _characters;
    for (const sl::ObjectRef& c : characters)
        if (sl::GameObject* go = c.get())
            if (auto* behaviour = go->getComponent<CharacterBehaviour>(); behaviour && behaviour->isActiveAndEnabled())
                behaviour->startCharacterBehaviour();
    for (const auto& mover : _sMs)
        if (sl::PathMover* m = mover.get(); m && m->enabled()) m->start();
    for (const sl::Ref<AI>& ref : std::vector<sl::Ref<AI>>(_AICharacters)) {
        AI* brain = ref.get();
        if (!brain) continue;
        brain->waypointGroup = brain->wayPointHolder;
        if (brain->isActiveAndEnabled()) brain->setUp();
        if (isSighted) brain->setAllRanges(kAlertedRange);
    }
    if (isAlerted) alertAllcharacters();
}

void LevelScript::alertAllcharacters() {
    if (isSlowMotion) return;
    // An alert raised from inside an alert takes a copy of its own, leaving the outer one's list alone.
    std::vector<sl::ObjectRef> nested;
    std::vector<sl::ObjectRef>& characters = alertingInUse_ ? nested : alerting_;
    characters.assign(_characters.begin(), _characters.end());
    const bool outermost = !alertingInUse_;
    alertingInUse_ = true;
    for (const sl::ObjectRef& c : characters)
        if (sl::GameObject* go = c.get())
            if (auto* behaviour = go->getComponent<CommonCharacterBehaviour>();
                behaviour && behaviour->isActiveAndEnabled())
                behaviour->onAlert();
    if (outermost) {
        alertingInUse_ = false;
        characters.clear();
    }
    for (const sl::Ref<AI>& ref : _AICharacters)
        if (AI* brain = ref.get()) brain->setAllRanges(kAlertedRange);
}

void LevelScript::SlowDownEnvironment() {
    isSlowMotion = true;
    // Copies: slowing a character down may change the lists.
    std::vector<sl::ObjectRef> characters = _characters;
    for (const sl::ObjectRef& c : characters)
        if (sl::GameObject* go = c.get())
            if (auto* behaviour = go->getComponent<CharacterBehaviour>(); behaviour && behaviour->isActiveAndEnabled())
                behaviour->SlowDown();
    for (const auto& mover : _sMs)
        if (sl::PathMover* m = mover.get(); m && m->enabled()) m->pause();
    for (const sl::Ref<AI>& ref : std::vector<sl::Ref<AI>>(_AICharacters)) {
        AI* brain = ref.get();
        if (!brain) continue;
        brain->standWatch = true;
        brain->waypointGroup = nullptr;
        brain->patrolOnce = false;
        brain->walkOnPatrol = false;
        brain->GoToPosition(brain->transform().position(), false);
        // On the brain itself, in place of its own idle routine: a death then stops it too.
        brain->restartStandWatch();
    }
    for (const auto& prop : _rotation)
        if (Rotate* r = prop.get()) r->StopRotation();
}

void LevelScript::stopsMs() {
    for (const auto& mover : _sMs)
        if (sl::PathMover* m = mover.get(); m && m->enabled()) m->stop();
}
