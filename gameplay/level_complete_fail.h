// A level-end screen (used twice: complete and fail). The complete screen stores the level's rewards and
// unlocks the next level; it offers the double reward once. Buttons report through one event.
// Depends on: engine/ui/text.h, game/economy_manager.h.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/text.h"

class LevelCompleteFail : public sl::Component {
    SL_COMPONENT(LevelCompleteFail, sl::Component)
public:
    static inline sl::Event<sl::GameObject*> OnLevelEndBtnEvent;

    sl::Ref<sl::Text> txt_xp;
    sl::Ref<sl::Text> txt_coins;
    sl::ObjectRef Reward_button;
    sl::Ref<sl::Text> txt_failHint;

    void LevelCompleteFail_ButtonAction(sl::GameObject* btn);
    void showLevelComplete();
    void showLevelFail();
    void GetDoubleReward();
    void RewardDouble();

protected:
    void onEnabled() override;
    void onDisabled() override;

private:
    sl::Routine showAdDelay();
};

// Adds to the stored totals through the header bar when one is live, else straight to the store.
void addToTotals(int coins, int xp, int kills);
