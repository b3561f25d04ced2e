// The prison-escape scenario: from the start of play a prisoner appears every _birthTimeInterval seconds,
// copied in turn from the templates, joins the level's characters and runs its path for the exit (its
// path end is an escape). The chain of spawns ends once a level-end screen has been shown, after the
// spawn that was due in that pass.
// Document fields: "_gpManager", "_birthTimeInterval" (5), "_prisonersArr" (template objects, usually
// inactive so they neither run nor count). By-name method: stopPrisonerGeneration.
// Depends on: engine/core, gameplay (GamePlayManager, LevelScript), characters (CharacterBehaviour).
#pragma once

#include <vector>

#include "engine/core/component.h"

class GamePlayManager;

class PrisonEscapeLevel : public sl::Component {
    SL_COMPONENT(PrisonEscapeLevel, sl::Component)
public:
    sl::Ref<GamePlayManager> _gpManager;
    int _birthTimeInterval = 5;
    std::vector<sl::ObjectRef> _prisonersArr;

    void GamePlayManager_OnStartGamePlay();
    void stopPrisonerGeneration();
    int nextTemplate() const { return index; }

protected:
    void onEnabled() override;
    void onDisabled() override;

private:
    sl::Routine GeneratePrisonerCR();
    void spawnPrisoner();

    int index = 0;
};
