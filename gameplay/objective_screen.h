// The objective screen shown before a level: the objective, its rewards, the level's preview camera and,
// on the first level, the tutorial.
// Depends on: game/objective_screen_model.h, engine/ui/text.h.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/text.h"
#include "game/objective_screen_model.h"

class ObjectiveScreen : public sl::Component {
    SL_COMPONENT(ObjectiveScreen, sl::Component)
public:
    static inline sl::Event<sl::GameObject*> onOBJbuttonclick;

    sl::Ref<sl::Text> objectiveText;
    sl::Ref<sl::Text> coinsText;
    sl::Ref<sl::Text> xpText;
    sl::Ref<sl::Text> Objectivetext_gp;
    ObjectiveScreenModel _dataModel;
    std::vector<sl::ObjectRef> Objective_camera;
    sl::ObjectRef Tutorial_Canvas;
    sl::ObjectRef Tutorial_Obj;

    void buttonClick(sl::GameObject* btn);

protected:
    void onEnabled() override;
};
