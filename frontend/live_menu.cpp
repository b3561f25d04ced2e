/*
 * Runs the menu's background as one routine that switches scenes and cameras on and off at fixed
 * times, raising a fade before each cut and lowering it at the cut. Enabling the component
 * publishes it through live_Menu, prepares the animations and starts the routine, which starts
 * itself again at the end of a pass.
 */
#include "frontend/live_menu.h"

#include "engine/core/game_object.h"
#include "engine/motion/animation.h"
#include "frontend/game_manager.h"
#include "frontend/menu_veil.h"

SL_DEFINE_COMPONENT(Live_menu, sl::Component) {
    t.field("cameras", &Live_menu::cameras);
    t.field("clips", &Live_menu::clips);
    t.field("Fadein_obj", &Live_menu::Fadein_obj);
    t.field("veil", &Live_menu::veil);
}

namespace {

void showFirstChild(const sl::ObjectRef& strips) {
    sl::GameObject* parent = strips.get();
    sl::Transform* first = parent ? parent->transform().child(0) : nullptr;
    if (first) first->gameObject().setActive(true);
}

}  // namespace

void Live_menu::onEnabled() {
    live_Menu = this;
    prepareAnimations();
    startRoutine("Cinematic", Cinematic());
}

// The shots' animations build their states (and their poses' channels) now, while the menu opens, not
// in the frame a shot first comes on screen.
void Live_menu::prepareAnimations() {
    std::vector<sl::Animation*> animations;
    for (const std::vector<sl::ObjectRef>* list : {&clips, &cameras})
        for (const sl::ObjectRef& ref : *list)
            if (sl::GameObject* object = ref.get()) object->getComponentsInChildren<sl::Animation>(animations, true);
    // The count itself is not used; asking for it is what makes an animation build its states.
    for (sl::Animation* animation : animations) animation->stateCount();
}

// The loop can be cut off during any shot, so all three scenes are switched off. The veil is
// cleared at once, because a fall would need further frames to finish.
void Live_menu::onDisabled() {
    for (size_t i = 0; i < 3; ++i) show(clips, i, false);
    if (MenuVeil* v = veil.get()) v->clear();
}

// The overlay switches at once, while the veil only takes a direction here and eases over the
// following frames.
void Live_menu::fade(bool on) {
    if (sl::GameObject* overlay = Fadein_obj.get()) overlay->setActive(on);
    if (MenuVeil* v = veil.get()) on ? v->rise() : v->fall();
}

// An index past the end of the list or an empty reference is skipped, so a short list loses shots
// but does not stop the loop.
void Live_menu::show(const std::vector<sl::ObjectRef>& list, size_t index, bool active) {
    if (index < list.size())
        if (sl::GameObject* o = list[index].get()) o->setActive(active);
}

// A pass lasts 0.5 s and then four times 5 + 1 s, 24.5 s in all, plus two single-frame waits.
sl::Routine Live_menu::Cinematic() {
    fade(true);
    co_await sl::waitSeconds(0.5);

    fade(false);
    show(clips, 0, true);
    show(cameras, 0, true);
    co_await sl::waitSeconds(5);
    // The fade goes up a second before the cut, while the old shot is still showing, to give the
    // veil time to darken.
    fade(true);
    co_await sl::waitSeconds(1);

    fade(false);
    show(clips, 0, false);
    show(cameras, 0, false);
    show(clips, 1, true);
    show(cameras, 1, true);
    co_await sl::waitSeconds(5);
    fade(true);
    co_await sl::waitSeconds(1);

    fade(false);
    show(clips, 1, false);
    show(cameras, 1, false);
    show(clips, 2, true);
    show(cameras, 2, true);
    co_await sl::waitSeconds(5);
    fade(true);
    co_await sl::waitSeconds(1);

    fade(false);
    show(cameras, 2, false);
    show(cameras, 3, true);  // the third scene goes on under the last camera
    co_await sl::waitSeconds(5);
    fade(true);
    co_await sl::waitSeconds(1);

    fade(false);
    show(cameras, 2, false);
    show(cameras, 3, false);
    show(clips, 2, false);
    co_await sl::nextFrame();
    fade(true);
    startRoutine("Cinematic", Cinematic());
    co_await sl::nextFrame();
    if (GameManager* manager = GameManager::gameManager.get()) {
        showFirstChild(manager->_screenSpecificHeader);
        showFirstChild(manager->_screenSpecificFooter);
    }
    fade(false);
}
