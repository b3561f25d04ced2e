// Scrolls the level cards' strip so that the newest playable card is in view. The strip has four stops
// (firstPos .. fourthPos, rect transforms whose anchored positions are the strip's positions): levels
// 0-3, 4-7, 8-11 and 12-14. When enabled it slides the strip to the stop of LevelsUnlocked (clamped to the
// levels that exist, see LevelProgress) in about a second; the strip's arrows page between the stops.
// The slide: each frame `step` grows by the frame time and the strip covers that fraction (clamped to 1)
// of its remaining way; it lands exactly on the stop in the frame `step` reaches 1.
// Depends on: engine/core (component, routines), engine/ui/rect_transform.h, level_progress.h.
#pragma once

#include "engine/core/component.h"

namespace sl {
class RectTransform;
}

class LevelSelectionCardPlacement : public sl::Component {
    SL_COMPONENT(LevelSelectionCardPlacement, sl::Component)
public:
    sl::Ref<sl::RectTransform> content;
    sl::Ref<sl::RectTransform> firstPos;
    sl::Ref<sl::RectTransform> secondPos;
    sl::Ref<sl::RectTransform> thirdPos;
    sl::Ref<sl::RectTransform> fourthPos;

    // The stop (0 .. 3) that shows a level's card; -1 outside 0 .. 14.
    static int stopForLevel(int level);
    sl::RectTransform* stop(int index) const;
    int currentStop() const { return currentStop_; }

    // Slides `panel` to `targetPos` (replacing a slide under way).
    void MoveLeft(sl::RectTransform* panel, sl::RectTransform* targetPos);
    // The strip's arrows: the next / previous stop, and a stop by number.
    void NextPage();
    void PreviousPage();
    void ShowPage(int index);

protected:
    void onEnabled() override;

private:
    sl::Routine Move(sl::Ref<sl::RectTransform> rt, sl::Ref<sl::RectTransform> target);
    int currentStop_ = 0;
};
