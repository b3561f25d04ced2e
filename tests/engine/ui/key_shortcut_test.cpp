// A key shortcut clicks its button once for the frame its key went down in, not on the frames around it,
// and only one shortcut takes a press.
#include "engine/ui/key_shortcut.h"

#include "engine/ui/button.h"
#include "tests/engine/ui/ui_test_support.h"

namespace sl::test {
namespace {

class Shortcut : public UiTest {
protected:
    Shortcut() {
        Canvas& canvas = makeCanvas("Screen");
        back = addButton(canvas, "Back", {100, 100});
        other = addButton(canvas, "Other", {400, 100});
    }
    Button* addButton(Canvas& canvas, const std::string& name, glm::vec2 corner) {
        GameObject& go = element(name, canvas.gameObject(), corner, {200, 80});
        auto* button = go.addComponent<Button>();
        go.addComponent<KeyShortcut>();
        button->onClick.addListener([this, button](const MethodArg&) { clicks.push_back(button); });
        return button;
    }

    Button* back = nullptr;
    Button* other = nullptr;
    std::vector<Button*> clicks;
};

TEST_F(Shortcut, APressClicksOneButtonInItsFrameAndNothingBeforeOrAfterIt) {
    frame(3);  // nothing pressed: nothing clicked
    EXPECT_TRUE(clicks.empty());
    input.keyDown(Key::Escape);
    frame();
    ASSERT_EQ(clicks.size(), 1u);  // one shortcut per press, though both buttons have one
    frame(2);  // still held: not pressed again
    input.keyUp(Key::Escape);
    frame(2);
    EXPECT_EQ(clicks.size(), 1u);
    // Another key leaves the shortcut alone; the same key again clicks again.
    input.keyDown(Key::Space);
    frame();
    EXPECT_EQ(clicks.size(), 1u);
    input.keyDown(Key::Escape);
    frame();
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(Shortcut, AButtonOutOfReachOrNotInteractableTakesNoShortcut) {
    back->interactable = false;
    other->gameObject().setActive(false);
    input.keyDown(Key::Escape);
    frame();
    EXPECT_TRUE(clicks.empty());
}

}  // namespace
}  // namespace sl::test
