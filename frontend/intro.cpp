/*
 * Plays a timed fade by reading three curves at one shared normalised time each frame. onStarted
 * looks up the parts by name and resets the clock; onUpdate colours them, advances the clock and
 * finally deactivates the object.
 */
#include "frontend/intro.h"

#include "engine/core/world.h"
#include "engine/ui/graphic.h"

SL_DEFINE_COMPONENT(Intro, sl::Component) {
    t.field("fadeText1", &Intro::fadeText1);
    t.field("fadeText2", &Intro::fadeText2);
    t.field("fadeBackground", &Intro::fadeBackground);
    t.field("duration", &Intro::duration);
}

// The first loop checks all direct children before the second descends, so a match directly below
// `root` beats one nested deeper in an earlier sibling.
sl::GameObject* Intro::findDescendant(sl::GameObject& root, std::string_view name) {
    for (sl::Transform* child : root.transform().children())
        if (child->gameObject().name() == name) return &child->gameObject();
    for (sl::Transform* child : root.transform().children())
        if (sl::GameObject* found = findDescendant(child->gameObject(), name)) return found;
    return nullptr;
}

void Intro::onStarted() {
    _fadeGO = findDescendant(gameObject(), "FadeBlack");
    _text1GO = findDescendant(gameObject(), "Intro1");
    _text2GO = findDescendant(gameObject(), "Intro2");
    // A part that is missing leaves its reference null, and onUpdate skips it while the others
    // still fade.
    _fade = _fadeGO ? _fadeGO->getComponent<sl::Graphic>() : nullptr;
    _text1 = _text1GO ? _text1GO->getComponent<sl::Graphic>() : nullptr;
    _text2 = _text2GO ? _text2GO->getComponent<sl::Graphic>() : nullptr;
    _time = 0.f;
}

float Intro::normalisedTime() const {
    // A zero or negative duration has nothing to play: read it as already over, never divide by it.
    return duration > 0.f ? _time / duration : 1.f + 1e-6f;
}

void Intro::onUpdate() {
    // Taken before the clock advances, so the first frame shows the curves at 0. With a duration
    // of 4, a frame at 4.0 s gives exactly 1 and stays; the next one draws the end values and then
    // deactivates.
    const float t = normalisedTime();
    if (sl::Graphic* fade = _fade.get()) fade->color = {0.f, 0.f, 0.f, fadeBackground.evaluate(t)};
    if (sl::Graphic* text = _text1.get()) {
        const float v = fadeText1.evaluate(t);
        // Colour and alpha scale together, so the text darkens as it turns transparent.
        text->color = {v, v, v, v};
    }
    if (sl::Graphic* text = _text2.get()) {
        const float v = fadeText2.evaluate(t);
        text->color = {v, v, v, v};
    }
    _time += static_cast<float>(world().clock().deltaTime());
    if (t > 1.f) gameObject().setActive(false);
}
