/*
 * Builds the cross-promotion panel's object tree in code and returns references to the parts that
 * change later. Everything hangs under one inactive root with its own canvas. Clicks go to
 * whichever CSUtility is current at that moment, so the panel holds no pointer to it. The
 * countdown and the close control share one spot, with the close control switched off at first.
 */
#include "services/cross_promo_panel.h"

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "services/cs_utility.h"
#include "services/install_button_animation.h"

namespace {
constexpr int kPanelSortOrder = 19000;  // above the game, below the platform's own ads

// Adds a centred text under `parent`, placed from the parent's middle. The text takes no raycasts,
// so a click on a caption reaches the picture or button beneath it.
sl::Text* label(sl::World& w, sl::GameObject& parent, const char* name, const char* text, float size, glm::vec2 at,
                glm::vec2 extent) {
    sl::GameObject& o = w.createObject(name, &parent);
    o.addComponent<sl::RectTransform>()->place({0.5f, 0.5f}, at, extent);
    auto* t = o.addComponent<sl::Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = sl::Text::Alignment::Center;
    t->raycastTarget = false;
    return t;
}

// The hub is looked up at each click instead of being captured: the panel is kept across scene
// loads, and a captured pointer could outlive its hub. Without a hub the click does nothing.
void onClick(sl::GameObject& o, void (CSUtility::*method)()) {
    o.addComponent<sl::Button>()->clicked.subscribe([method](sl::Button&) {
        if (CSUtility* hub = CSUtility::Instance()) (hub->*method)();
    });
}
}  // namespace

CrossPromoPanel buildCrossPromoPanel(sl::World& w) {
    CrossPromoPanel p;
    sl::GameObject& root = w.createObject("CPInter");
    // Switched off before the children are added, so the panel does not show half built.
    root.setActive(false);
    w.keepAcrossLoads(root);
    root.addComponent<sl::Canvas>()->sortOrder = kPanelSortOrder;
    p.CPInter = &root;

    sl::GameObject& back = w.createObject("Backdrop", &root);
    back.addComponent<sl::RectTransform>()->stretchToParent();
    auto* dim = back.addComponent<sl::Image>();
    dim->color = {0.02f, 0.03f, 0.05f, 0.92f};
    // The backdrop fills the root and takes raycasts, so a touch beside the controls stops here.
    dim->raycastTarget = true;

    sl::GameObject& picture = w.createObject("CPImageClickable", &root);
    picture.addComponent<sl::RectTransform>()->place({0.5f, 0.5f}, {0.f, 40.f}, {900.f, 460.f});
    auto* image = picture.addComponent<sl::Image>();
    image->shape = sl::Image::Shape::RoundedRect;
    image->shapeParam = 24.f;
    onClick(picture, &CSUtility::onAdCPClicked);
    p.CPImageClickable = &picture;
    p.CPImage = image;
    // Created empty and returned in the struct, so the text can be set once a game is chosen.
    p.title = label(w, picture, "Title", "", 72.f, {0.f, 40.f}, {880.f, 100.f});
    label(w, picture, "Tag", "A game from the makers of Sightline", 28.f, {0.f, -40.f}, {880.f, 40.f});

    sl::GameObject& install = w.createObject("Install", &root);
    install.addComponent<sl::RectTransform>()->place({0.5f, 0.5f}, {0.f, -260.f}, {360.f, 90.f});
    auto* installImage = install.addComponent<sl::Image>();
    installImage->color = {0.2f, 0.62f, 0.32f, 1.f};
    installImage->shape = sl::Image::Shape::RoundedRect;
    installImage->shapeParam = 20.f;
    install.addComponent<InstallButtonAnimation>();
    onClick(install, &CSUtility::onAdCPClicked);
    label(w, install, "Label", "INSTALL", 40.f, {0.f, 0.f}, {360.f, 80.f});

    sl::GameObject& timer = w.createObject("CrossAdTimer", &root);
    timer.addComponent<sl::RectTransform>()->place({1.f, 1.f}, {-70.f, -70.f}, {90.f, 90.f});
    auto* ring = timer.addComponent<sl::Image>();
    ring->shape = sl::Image::Shape::Ring;
    ring->shapeParam = 0.15f;
    ring->raycastTarget = false;
    p.timerText = label(w, timer, "timerText", "3", 44.f, {0.f, 0.f}, {90.f, 90.f});
    p.CrossAdTimer = &timer;

    sl::GameObject& close = w.createObject("crossImage", &root);
    // Same anchor, offset and size as the timer above, so the one can take the other's place.
    // Change both together.
    close.addComponent<sl::RectTransform>()->place({1.f, 1.f}, {-70.f, -70.f}, {90.f, 90.f});
    auto* closeImage = close.addComponent<sl::Image>();
    closeImage->color = {0.85f, 0.85f, 0.9f, 1.f};
    closeImage->shape = sl::Image::Shape::Circle;
    onClick(close, &CSUtility::onCPAdClosed);
    label(w, close, "X", "X", 48.f, {0.f, 0.f}, {90.f, 90.f})->color = {0.1f, 0.1f, 0.1f, 1.f};
    close.setActive(false);
    // crossImage and CPAdClose refer to the same object; switching either one switches both.
    p.crossImage = &close;
    p.CPAdClose = &close;
    return p;
}
