#include "gameplay/prison_escape_level.h"

#include "characters/character_behaviour.h"
#include "engine/core/world.h"
#include "game/session_manager.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/level_script.h"

SL_DEFINE_COMPONENT(PrisonEscapeLevel, sl::Component) {
    t.field("_gpManager", &PrisonEscapeLevel::_gpManager);
    t.field("_birthTimeInterval", &PrisonEscapeLevel::_birthTimeInterval);
    t.field("_prisonersArr", &PrisonEscapeLevel::_prisonersArr);
    t.method("stopPrisonerGeneration", &PrisonEscapeLevel::stopPrisonerGeneration);
}

void PrisonEscapeLevel::onEnabled() {
    GamePlayManager::OnStartGamePlay.subscribe(this, &PrisonEscapeLevel::GamePlayManager_OnStartGamePlay);
}

void PrisonEscapeLevel::onDisabled() {
    GamePlayManager::OnStartGamePlay.unsubscribe(this, &PrisonEscapeLevel::GamePlayManager_OnStartGamePlay);
}

void PrisonEscapeLevel::GamePlayManager_OnStartGamePlay() { startRoutine("GeneratePrisonerCR", GeneratePrisonerCR()); }

void PrisonEscapeLevel::stopPrisonerGeneration() { stopRoutine("GeneratePrisonerCR"); }

// Each pass is a routine of its own started by name, so stopping the name ends the chain.
sl::Routine PrisonEscapeLevel::GeneratePrisonerCR() {
    co_await sl::waitSeconds(_birthTimeInterval);
    spawnPrisoner();
    if (SessionManager::LEVEL_END) stopPrisonerGeneration();
    else startRoutine("GeneratePrisonerCR", GeneratePrisonerCR());
}

void PrisonEscapeLevel::spawnPrisoner() {
    // No templates, or the index out of step with a list edited meanwhile: nothing to copy this pass.
    if (_prisonersArr.empty()) return;
    if (index >= static_cast<int>(_prisonersArr.size())) index = 0;
    const sl::GameObject* original = _prisonersArr[static_cast<size_t>(index)].get();
    index = (index + 1) % static_cast<int>(_prisonersArr.size());
    if (!original) return;
    // The copy goes beside its template (under the level object, so it goes when the level does) and is
    // switched on: templates are kept inactive so they are neither seen nor shot.
    sl::Transform* parent = original->transform().parent();
    sl::GameObject* prisoner = world().instantiate(*original, parent ? &parent->gameObject() : nullptr);
    if (!prisoner) return;
    prisoner->setActive(true);
    if (GamePlayManager* manager = _gpManager.get())
        if (LevelScript* script = manager->_currentLevelScript.get()) script->_characters.push_back(prisoner);
    if (auto* behaviour = prisoner->getComponent<CharacterBehaviour>(); behaviour && behaviour->isActiveAndEnabled())
        behaviour->startCharacterBehaviour();
}
