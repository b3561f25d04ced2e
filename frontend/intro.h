// An intro card: a black background and two text images fading over `duration` seconds by three curves
// of normalised time; the object deactivates itself on the first frame after the intro has run (the
// curves are read from 0 up to just past 1). A duration of 0 or less plays no fade: the intro shows the
// curves' end and deactivates on its first frame.
// Parts are found below the intro's object by name: "FadeBlack", "Intro1", "Intro2" (a direct child first,
// else depth-first through the children in order), each with an Image (a Text serves as well).
// Depends on: engine/core, engine/ui/graphic.h, fade_curve.h.
#pragma once

#include "engine/core/component.h"
#include "frontend/fade_curve.h"

namespace sl {
class Graphic;
}

class Intro : public sl::Component {
    SL_COMPONENT(Intro, sl::Component)
public:
    FadeCurve fadeText1;
    FadeCurve fadeText2;
    FadeCurve fadeBackground;
    float duration = 4.f;

    sl::ObjectRef _fadeGO, _text1GO, _text2GO;
    sl::Ref<sl::Graphic> _fade, _text1, _text2;  // an Image (or a Text) each
    float _time = 0.f;

    // The normalised time the next frame reads (past 1 at once when the duration is 0 or less).
    float normalisedTime() const;
    // A descendant by name: a direct child first, else depth-first in child order.
    static sl::GameObject* findDescendant(sl::GameObject& root, std::string_view name);

protected:
    void onStarted() override;
    void onUpdate() override;
};
