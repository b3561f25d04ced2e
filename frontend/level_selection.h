// The level selection screen (screen 1): one card per level under levelsContent (card i: child 0 its
// highlight for the newest playable level, with an animation, child 1 its lock icon). Levels unlock in
// order: level i is playable when i <= LevelsUnlocked (read through LevelProgress, so a value past the
// last level or a damaged one never points at a card that does not exist). Choosing a playable card shows
// its rewards, objective and recommended weapon and stores it as the shared state's currentLevelNumber;
// play starts it unless the equipped weapon is weaker than the recommended one, in which case a popup
// offers the store (or playing anyway). Buttons raise onLSbuttonclick (0 play, 1 store, 2 back) for the
// screen manager. A level whose document is still a placeholder keeps its lock, reading "COMING SOON",
// and its card opens nothing.
// Depends on: engine/core, engine/ui (button, text), engine/motion (animation), game/ (session state,
// economy, sound), level_progress.h, live_menu.h, sdk/address_book.h.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace sl {
class Button;
class Text;
}  // namespace sl

class LevelSelection : public sl::Component {
    SL_COMPONENT(LevelSelection, sl::Component)
public:
    using LSButtonClick = sl::Event<int>;
    static inline LSButtonClick onLSbuttonclick;

    sl::ObjectRef levelsContent;
    sl::ObjectRef levelsInfo;
    sl::ObjectRef recommendedWeapon;
    sl::ObjectRef levelLocked;
    sl::ObjectRef recommendedGun;
    sl::Ref<sl::Button> playButton;
    sl::Ref<sl::Text> xpText;
    sl::Ref<sl::Text> coinsText;
    // Optional texts of the details panel: "MISSION 3" and the level's objective.
    sl::Ref<sl::Text> levelNumberText;
    sl::Ref<sl::Text> objectiveText;
    int lastUnlockedLevel = -1;

    void LevelClicked(int index);
    void buttonClick(int index);
    void PlayClicked();
    void LevelLockedOkClicked();
    void UnlockLevels();
    void KeepAnimatingLastUnlockedLevel();
    void HideRecommendedGuns();
    void Open_icon1();
    void Open_icon2();

protected:
    void onEnabled() override;

private:
    void raise(int index);
    // The newest unlocked level that has content (the stored value when none has).
    int newestPlayable() const;
};
