/*
 * Builds the screen objects of the simulated ads: a panel for a full-screen ad and a bar for a
 * banner, each on a canvas of its own. AdPanel::open assembles the panel, onUpdate runs a rewarded
 * ad's countdown, and closeNow, which the close button calls, ends the panel and reports through
 * closed_ whether the reward was earned. openBar attaches no AdPanel, so nothing here removes a
 * banner; that is left to whoever holds the returned object.
 */
#include "sdk/ad_panel.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "sdk/centred_text.h"

namespace sl::sdk {

SL_DEFINE_COMPONENT(AdPanel, Component) {}

namespace {
constexpr int kAdSortOrder = 20000;  // above everything, the splash movie included, as a platform ad is
}  // namespace

AdPanel* AdPanel::open(World& w, const std::string& format, const std::string& unit, double countdown,
                       std::function<void(bool)> closed) {
    GameObject& root = w.createObject("TestAd");
    // Inactive until every child is attached, so the panel goes live as a whole.
    root.setActive(false);
    w.keepAcrossLoads(root);
    root.addComponent<Canvas>()->sortOrder = kAdSortOrder;
    auto* panel = root.addComponent<AdPanel>();
    panel->closed_ = std::move(closed);
    panel->remaining_ = countdown;
    // The countdown alone decides this: 5 makes a panel that must be waited out, 0 or less one
    // with no countdown label.
    panel->rewarded_ = countdown > 0;

    GameObject& back = w.createObject("Background", &root);
    back.addComponent<RectTransform>()->stretchToParent();
    auto* image = back.addComponent<Image>();
    image->color = {0.08f, 0.1f, 0.16f, 1.f};
    image->raycastTarget = true;  // the game under the ad takes no touch
    centredText(w, root, "Title", "Test ad", 96.f, {0.f, 120.f}, {900.f, 120.f});
    centredText(w, root, "Format", format, 44.f, {0.f, 20.f}, {900.f, 60.f});
    centredText(w, root, "Unit", unit, 28.f, {0.f, -40.f}, {1100.f, 40.f});
    if (panel->rewarded_)
        panel->countdownText_ = centredText(w, root, "Countdown", "", 36.f, {0.f, -130.f}, {900.f, 50.f});

    GameObject& close = w.createObject("Close", &root);
    close.addComponent<RectTransform>()->place({1.f, 1.f}, {-70.f, -70.f}, {90.f, 90.f});
    auto* closeImage = close.addComponent<Image>();
    closeImage->color = {0.85f, 0.85f, 0.9f, 1.f};
    closeImage->shape = Image::Shape::Circle;
    auto* button = close.addComponent<Button>();
    // The handler keeps a Ref, not the raw pointer, and does nothing once get() yields null.
    Ref<AdPanel> self(panel);
    button->clicked.subscribe([self](Button&) {
        if (AdPanel* p = self.get()) p->closeNow();
    });
    centredText(w, close, "X", "X", 48.f, {0.f, 0.f}, {90.f, 90.f})->color = {0.1f, 0.1f, 0.1f, 1.f};
    root.setActive(true);
    // Fills the countdown label, created empty, before the panel is returned.
    panel->onUpdate();
    return panel;
}

GameObject* AdPanel::openBar(World& w, const std::string& unit, float width, float height, int position) {
    GameObject& root = w.createObject("TestBanner");
    root.setActive(false);
    w.keepAcrossLoads(root);
    // One below the panels, so a full-screen ad covers a banner.
    root.addComponent<Canvas>()->sortOrder = kAdSortOrder - 1;
    GameObject& bar = w.createObject("Bar", &root);
    // Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center
    static const glm::vec2 anchors[] = {{0.5f, 1.f}, {0.5f, 0.f}, {0.f, 1.f}, {1.f, 1.f},
                                        {0.f, 0.f},  {1.f, 0.f},  {0.5f, 0.5f}};
    // A position outside 0 to 6 falls back to the top centre.
    const glm::vec2 anchor = anchors[position >= 0 && position < 7 ? position : 0];
    const bool full = width < 0;
    auto* rect = bar.addComponent<RectTransform>();
    if (full) {
        // A negative width stretches the bar between both side edges: the anchors span 0 to 1, so
        // a sizeDelta of 0 across means the parent's full width. The pivot shares the anchor's
        // height, which keeps the bar inside the edge it sits on.
        rect->anchorMin = {0.f, anchor.y};
        rect->anchorMax = {1.f, anchor.y};
        rect->pivot = {0.5f, anchor.y};
        rect->anchoredPosition = {0.f, 0.f};
        rect->sizeDelta = {0.f, height * 2.f};
    } else {
        // Sizes are doubled for the canvas: a 320 by 50 banner becomes 640 by 100.
        rect->place(anchor, {0.f, 0.f}, {width * 2.f, height * 2.f}, anchor);
    }
    auto* image = bar.addComponent<Image>();
    image->color = {0.95f, 0.8f, 0.2f, 1.f};
    image->raycastTarget = false;
    centredText(w, bar, "Label", "Test ad banner  " + unit, 24.f, {0.f, 0.f}, {900.f, 40.f})->color = {0.1f, 0.1f, 0.1f, 1.f};
    root.setActive(true);
    return &root;
}

void AdPanel::onUpdate() {
    if (!rewarded_ || done_) return;
    remaining_ = std::max(0.0, remaining_ - world().clock().unscaledDeltaTime());
    // Rounded up, so 2.1 seconds left reads "Reward in 3 s" and the granted text appears only at
    // exactly 0.
    if (Text* t = countdownText_.get())
        t->text = remaining_ > 0 ? "Reward in " + std::to_string(static_cast<int>(std::ceil(remaining_))) + " s"
                                 : "Reward granted";
}

void AdPanel::closeNow() {
    if (done_) return;
    // Set before the call-back runs, so a second close returns early and closed_ is called at most
    // once.
    done_ = true;
    // Closed with 0.4 seconds left, a rewarded ad reports false; an ad without a countdown reports
    // true at any time.
    const bool earned = !rewarded_ || remaining_ <= 0;
    world().destroy(gameObject());
    if (closed_) closed_(earned);
}

}  // namespace sl::sdk
