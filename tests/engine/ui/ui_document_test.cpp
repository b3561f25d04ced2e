/*
 * Builds a small menu from JSON text and checks that the resulting objects carry the document's
 * values and react to input. Each test starts from the same world, built in the fixture's set-up,
 * with a script component that records every call reaching it. Input goes in as pointer events,
 * and running a frame lets the bindings named in the JSON call the script's methods. The remaining
 * tests cover copying a bound button and rejecting a document with a bad enum name.
 */
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_types.h"
#include "ui_test_support.h"

namespace sl::test {

// A screen with one click handler for all its buttons, told apart by tag.
class ScreenScript : public Component {
    SL_COMPONENT(ScreenScript, Component)
public:
    std::vector<std::string> clickedTags;
    std::vector<float> volumes;
    void buttonClick(GameObject* button) { clickedTags.push_back(button ? button->tag() : "none"); }
    void volumeChanged(float v) { volumes.push_back(v); }
};

// The strings registered here are what the JSON's "method" entries refer to, so a rename has to be
// made in both places.
SL_DEFINE_COMPONENT(ScreenScript, Component) {
    t.method("buttonClick", &ScreenScript::buttonClick).method("volumeChanged", &ScreenScript::volumeChanged);
}

namespace {

// Play gives only a size and ends up centred on the 1280x720 canvas, while Music is pinned to the
// bottom-left corner and spans x 100 to 500, y 100 to 140. The pointer positions in the tests
// depend on these numbers. Music's binding names no component, only a target and a method.
constexpr const char* kMenu = R"({"objects": [
  {"name": "Screen", "components": [{"type": "ScreenScript"}]},
  {"name": "Menu", "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "sortOrder": 2}],
   "children": [
     {"name": "Play", "tag": "TAG_BTN_MMPLAY", "components": [
        {"type": "RectTransform", "sizeDelta": [200, 80]},
        {"type": "Image", "color": "#ff8800", "shape": "roundedRect", "shapeParam": 8},
        {"type": "Button", "onClick": [{"target": "/Screen", "component": "ScreenScript", "method": "buttonClick"}]}],
      "children": [{"name": "Label", "components": [
        {"type": "Text", "text": "PLAY", "alignment": "center", "fontSize": 32}]}]},
     {"name": "Music", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
         "anchoredPosition": [100, 100], "sizeDelta": [400, 40]},
        {"type": "Slider", "value": 0.5, "direction": "leftToRight",
         "onValueChanged": [{"target": "/Screen", "method": "volumeChanged"}]}]},
     {"name": "Health", "components": [
        {"type": "RectTransform"}, {"type": "Image", "fillMethod": "radial", "fillAmount": 0.3, "raycastTarget": false}]}
   ]}
]})";

class UiDocuments : public UiTest {
protected:
    void SetUp() override {
        // Types are registered before the build because the document refers to them by name.
        registerUiTypes();
        ScreenScript::staticType();
        // A fatal assertion, so a failed build ends the set-up before the lookup below
        // dereferences a missing object.
        ASSERT_TRUE(world.buildFromDocumentText(kMenu, "menu.json"));
        screen = world.find("Screen")->getComponent<ScreenScript>();
    }
    ScreenScript* screen = nullptr;
};

TEST_F(UiDocuments, FieldsAndBindingsComeFromTheDocument) {
    const Text* label = world.find("Menu/Play/Label")->getComponent<Text>();
    EXPECT_EQ(label->alignment, Text::Alignment::Center);
    EXPECT_FLOAT_EQ(label->fontSize, 32.f);
    const Image* health = world.find("Health")->getComponent<Image>();
    EXPECT_EQ(health->fillMethod, Image::FillMethod::Radial);
    EXPECT_FALSE(health->raycastTarget);
    const Image* play = world.find("Play")->getComponent<Image>();
    EXPECT_EQ(play->shape, Image::Shape::RoundedRect);
    EXPECT_FLOAT_EQ(play->color.g, 0x88 / 255.f);

    tap(0, {640, 360});  // the button sits in the middle; the label over it takes no pointer
    frame();
    EXPECT_EQ(screen->clickedTags, (std::vector<std::string>{"TAG_BTN_MMPLAY"}));
    EXPECT_EQ(ui.findButton("TAG_BTN_MMPLAY"), world.find("Play")->getComponent<Button>());
    EXPECT_EQ(ui.findButton("Play"), world.find("Play")->getComponent<Button>());
    EXPECT_EQ(ui.screenRectOf(*world.find("Menu/Play/Label")).center(), glm::vec2(640, 360));
    // By default the lookup skips a button that is not interactable; passing false as the second
    // argument finds it anyway.
    world.find("Play")->getComponent<Button>()->interactable = false;
    EXPECT_EQ(ui.findButton("Play"), nullptr);
    EXPECT_NE(ui.findButton("Play", false), nullptr);

    // (400 - 100) / 400 = 0.75. The press alone moves the slider, with no drag or release.
    ui.pointerDown(0, {400, 120});  // three quarters along the music slider
    frame();
    ASSERT_EQ(screen->volumes.size(), 1u);
    EXPECT_NEAR(screen->volumes[0], 0.75f, 1e-5f);
}

TEST_F(UiDocuments, ACopiedButtonKeepsItsBindingsButNotTheOriginalsCodeListeners) {
    GameObject* play = world.find("Play");
    int originalListener = 0;
    // This listener lives in code, on the original's clicked event, whereas the onClick binding
    // came from the document; only the latter should survive the copy.
    play->getComponent<Button>()->clicked.subscribe([&](Button&) { ++originalListener; });
    GameObject* copy = world.instantiate(*play, &play->transform().parent()->gameObject());
    copy->getComponent<Button>()->click();
    EXPECT_EQ(originalListener, 0);
    EXPECT_EQ(screen->clickedTags, (std::vector<std::string>{"TAG_BTN_MMPLAY"}));  // the copy's own tag
}

TEST_F(UiDocuments, AnUnknownEnumNameFailsTheDocumentNamingTheChoices) {
    // The capture has to exist before the build, or the error would be logged unseen.
    LogCapture log;
    EXPECT_FALSE(world.buildFromDocumentText(R"({"objects": [{"name": "X", "components": [
        {"type": "Image", "fillMethod": "diagonal"}]}]})", "bad.json"));
    EXPECT_TRUE(log.contains("unknown value 'diagonal' (one of: none, horizontal, vertical, radial)")) << log.lines().size();
    EXPECT_EQ(world.find("X"), nullptr);
}

}  // namespace
}  // namespace sl::test
