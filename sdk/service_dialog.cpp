/*
 * Builds a modal dialog as a tree of UI objects under one root and turns the first press into one
 * call-back. open creates the tree while its root is inactive, and gives each button a Ref to the
 * dialog and its own index. A click leads to choose, which closes the dialog and passes the index
 * on.
 */
#include "sdk/service_dialog.h"

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "sdk/centred_text.h"

namespace sl::sdk {

SL_DEFINE_COMPONENT(ServiceDialog, Component) {}

namespace {
constexpr int kDialogSortOrder = 9000;  // above the game's canvases, below the movie layer
}  // namespace

ServiceDialog* ServiceDialog::open(World& w, const std::string& title, const std::string& body,
                                   const std::vector<std::string>& buttons, std::function<void(int)> answer) {
    GameObject& root = w.createObject("ServiceDialog");
    root.setActive(false);  // built whole before any hook runs
    root.addComponent<Canvas>()->sortOrder = kDialogSortOrder;
    auto* dialog = root.addComponent<ServiceDialog>();
    dialog->answer_ = std::move(answer);

    GameObject& dim = w.createObject("Dim", &root);
    dim.addComponent<RectTransform>()->stretchToParent();
    auto* dimImage = dim.addComponent<Image>();
    dimImage->color = {0.f, 0.f, 0.f, 0.6f};
    dimImage->raycastTarget = true;  // the game under the dialog takes no touch

    GameObject& panel = w.createObject("Panel", &root);
    panel.addComponent<RectTransform>()->place({0.5f, 0.5f}, {0.f, 0.f}, {760.f, 420.f});
    auto* panelImage = panel.addComponent<Image>();
    panelImage->color = {0.12f, 0.13f, 0.15f, 1.f};
    panelImage->shape = Image::Shape::RoundedRect;
    panelImage->shapeParam = 0.05f;
    centredText(w, panel, "Title", title, 40.f, {0.f, 150.f}, {700.f, 60.f});
    centredText(w, panel, "Body", body, 26.f, {0.f, 40.f}, {700.f, 150.f});

    const float width = 300.f, gap = 40.f;
    // Centres the row on the panel. Button centres lie 340 apart, so two buttons sit at x = -170
    // and 170, and a single one at 0. Three would span 980, more than the panel's width of 760.
    const float first = -(static_cast<float>(buttons.size()) - 1.f) * (width + gap) / 2.f;
    for (size_t i = 0; i < buttons.size(); ++i) {
        GameObject& b = w.createObject("Button" + std::to_string(i), &panel);
        b.addComponent<RectTransform>()->place({0.5f, 0.5f}, {first + static_cast<float>(i) * (width + gap), -140.f},
                                              {width, 80.f});
        auto* image = b.addComponent<Image>();
        image->color = i == 0 ? glm::vec4{0.2f, 0.55f, 0.3f, 1.f} : glm::vec4{0.35f, 0.35f, 0.38f, 1.f};
        image->shape = Image::Shape::RoundedRect;
        image->shapeParam = 0.2f;
        auto* button = b.addComponent<Button>();
        const int index = static_cast<int>(i);
        // The handler reaches the dialog through a Ref and does nothing when get() gives null, so
        // it holds no raw pointer to it.
        Ref<ServiceDialog> self(dialog);
        button->clicked.subscribe([self, index](Button&) {
            if (ServiceDialog* d = self.get()) d->choose(index);
        });
        centredText(w, b, "Label", buttons[i], 30.f, {0.f, 0.f}, {width, 70.f});
    }
    root.setActive(true);
    return dialog;
}

void ServiceDialog::choose(int index) {
    // The flag is set before the answer runs, so a second press, or a choose called from inside
    // the answer, is ignored.
    if (answered_) return;
    answered_ = true;
    world().destroy(gameObject());
    if (answer_) answer_(index);
}

}  // namespace sl::sdk
