/*
 * Holds the strip of level cards at one of four stops and slides it between them. Enabling the
 * component, the arrows and a direct page number all go through ShowPage, which records the stop
 * and has MoveLeft start the slide as a named routine.
 */
#include "frontend/level_selection_card_placement.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"
#include "engine/core/world.h"
#include "frontend/level_progress.h"

SL_DEFINE_COMPONENT(LevelSelectionCardPlacement, sl::Component) {
    t.field("content", &LevelSelectionCardPlacement::content);
    t.field("firstPos", &LevelSelectionCardPlacement::firstPos);
    t.field("secondPos", &LevelSelectionCardPlacement::secondPos);
    t.field("thirdPos", &LevelSelectionCardPlacement::thirdPos);
    t.field("fourthPos", &LevelSelectionCardPlacement::fourthPos);
    t.method("NextPage", &LevelSelectionCardPlacement::NextPage);
    t.method("PreviousPage", &LevelSelectionCardPlacement::PreviousPage);
    t.method("ShowPage", &LevelSelectionCardPlacement::ShowPage);
}

int LevelSelectionCardPlacement::stopForLevel(int level) {
    if (level < 0 || level > 14) return -1;
    // Integer division puts four levels on a page: level 7 gives stop 1, level 14 gives stop 3.
    return std::min(level / 4, 3);
}

sl::RectTransform* LevelSelectionCardPlacement::stop(int index) const {
    switch (index) {
        case 0: return firstPos.get();
        case 1: return secondPos.get();
        case 2: return thirdPos.get();
        case 3: return fourthPos.get();
        default: return nullptr;
    }
}

void LevelSelectionCardPlacement::onEnabled() { ShowPage(stopForLevel(LevelProgress::levelsUnlocked())); }

void LevelSelectionCardPlacement::ShowPage(int index) {
    sl::RectTransform* target = stop(index);
    // An index without a stop, such as the -1 from stopForLevel, leaves both the strip and
    // currentStop_ unchanged, so the arrows go on from the last real page.
    if (!target) return;
    currentStop_ = index;
    MoveLeft(content.get(), target);
}

void LevelSelectionCardPlacement::NextPage() { ShowPage(std::min(currentStop_ + 1, 3)); }
void LevelSelectionCardPlacement::PreviousPage() { ShowPage(std::max(currentStop_ - 1, 0)); }

void LevelSelectionCardPlacement::MoveLeft(sl::RectTransform* panel, sl::RectTransform* targetPos) {
    if (!panel || !targetPos) return;
    // Two slides running together would both move the panel, each towards its own target.
    stopRoutine("Move");
    startRoutine("Move", Move(panel, targetPos));
}

sl::Routine LevelSelectionCardPlacement::Move(sl::Ref<sl::RectTransform> rt, sl::Ref<sl::RectTransform> target) {
    float step = 0.f;
    for (;;) {
        // Looked up again after every wait, so the slide ends if either object has gone in the
        // meantime.
        sl::RectTransform* panel = rt.get();
        sl::RectTransform* goal = target.get();
        if (!panel || !goal) co_return;
        step += static_cast<float>(world().clock().deltaTime());
        // The fraction applies to the way still left, not to the whole way: steps of 0.1 and then
        // 0.2 leave 0.9 * 0.8 = 0.72 of the distance.
        const float k = std::clamp(step, 0.f, 1.f);
        if (k >= 1.f) panel->anchoredPosition = goal->anchoredPosition;  // exactly on the stop
        else panel->anchoredPosition += (goal->anchoredPosition - panel->anchoredPosition) * k;
        co_await sl::endOfFrame();
        if (step >= 1.f) co_return;
    }
}
