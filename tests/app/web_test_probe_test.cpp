// The browser test's eyes: what the probe says about the screen must be where a finger has to go. Each
// test here plays only through pointer events placed from the probe's own JSON (pixels from the top left),
// so a wrong coordinate, a stale button or a wrong aim drag shows up as a press that misses or a shot that
// does not kill.
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "app/runner/game_modules.h"
#include "app/runner/launch.h"
#include "app/web_test_probe.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

namespace sl::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr double kFrame = 1.0 / 60.0;
constexpr glm::vec2 kScreen{1280.f, 720.f};

class WebTestProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("sl_web_probe_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        ASSERT_TRUE(Preferences::store().open(dir_.string()));
        app::registerGameModules();
        world_ = std::make_unique<World>();
        world_->system<UiSystem>().setScreenSize(kScreen);
        app::startUp(*world_, dir_.string());
        probe_ = std::make_unique<app::WebTestProbe>(*world_);
    }
    void TearDown() override {
        probe_.reset();
        world_.reset();
        Preferences::store().close();
        fs::remove_all(dir_);
    }

    json state(const std::string& aim = {}, const std::string& part = "Body") {
        return json::parse(probe_->state(aim, part));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world_->step(kFrame);
    }
    // The probe's point (top left origin) as the UI's pointer position (bottom left origin).
    static glm::vec2 uiPoint(const json& box) {
        return {box["x"].get<float>(), kScreen.y - box["y"].get<float>()};
    }
    void tap(const json& box) {
        UiSystem& ui = world_->system<UiSystem>();
        ui.pointerDown(1, uiPoint(box));
        frames(1);
        ui.pointerUp(1, uiPoint(box));
        frames(1);
    }
    // The entry of the button with this name or tag a tap would press now, or null.
    static json button(const json& s, const std::string& nameOrTag) {
        for (const json& b : s["buttons"])
            if (b["name"] == nameOrTag || b["tag"] == nameOrTag) return b;
        return nullptr;
    }
    // Frames until the button shows (at most `seconds`), then a tap on it; false when it never came.
    bool pressWhenShown(const std::string& nameOrTag, double seconds = 20) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            const json b = button(state(), nameOrTag);
            if (!b.is_null()) {
                tap(b);
                return true;
            }
            frames(1);
        }
        return false;
    }

    fs::path dir_;
    LogCapture log_;
    std::unique_ptr<World> world_;
    std::unique_ptr<app::WebTestProbe> probe_;
};

TEST_F(WebTestProbeTest, ButtonsAreWhereATapPressesThemAndSlidersSayTheirValues) {
    ASSERT_TRUE(world_->loadSceneNow("MenuScene"));
    frames(120);
    json s = state();
    EXPECT_EQ(s["scene"], "MenuScene");
    EXPECT_EQ(s["screen"], json::array({1280.0, 720.0}));
    // A tap at the reported point presses the menu's Play: level selection's cards come up.
    ASSERT_TRUE(pressWhenShown("TAG_BTN_MMPLAY"));
    frames(60);
    s = state();
    EXPECT_FALSE(button(s, "LevelCard0").is_null()) << s["buttons"].dump();
    EXPECT_TRUE(button(s, "TAG_BTN_MMPLAY").is_null()) << "a button under another screen is not a tap's to press";
    for (const json& b : s["buttons"]) {
        EXPECT_GE(b["x"].get<float>(), 0.f) << b.dump();
        EXPECT_LE(b["x"].get<float>(), kScreen.x) << b.dump();
        EXPECT_GE(b["y"].get<float>(), 0.f) << b.dump();
        EXPECT_LE(b["y"].get<float>(), kScreen.y) << b.dump();
    }

    // The settings' volume sliders, and a tap on a slider's track stores what it shows.
    ASSERT_TRUE(pressWhenShown("SettingsButton"));
    frames(30);
    s = state();
    json sound;
    for (const json& slider : s["sliders"])
        if (slider["name"] == "SoundSlider") sound = slider;
    ASSERT_FALSE(sound.is_null()) << s["sliders"].dump();
    ASSERT_EQ(sound["direction"], "LeftToRight");
    json quarter = sound;
    quarter["x"] = sound["x"].get<float>() - sound["w"].get<float>() * 0.25f;  // a quarter from the left end
    tap(quarter);
    s = state();
    float shown = -1;
    for (const json& slider : s["sliders"])
        if (slider["name"] == "SoundSlider") shown = slider["value"].get<float>();
    EXPECT_NEAR(shown, 0.25f, 0.08f);
    ASSERT_TRUE(s["prefs"].contains("Sound")) << s["prefs"].dump();
    EXPECT_FLOAT_EQ(s["prefs"]["Sound"].get<float>(), shown);
}

TEST_F(WebTestProbeTest, FollowingItsAimDragsWinsLevelZeroInBulletTime) {
    ASSERT_TRUE(app::openLevel(*world_, 0));
    ASSERT_TRUE(pressWhenShown("TAG_BTN_OBJECTIVE_START"));
    frames(30);
    json s = state();
    ASSERT_TRUE(s["zoom"].is_object()) << "no zoom slider on the HUD";
    ASSERT_TRUE(s["fire"].is_object()) << "no fire button on the HUD";
    EXPECT_EQ(s["aim"], nullptr) << "no aim asked for, none given";
    EXPECT_EQ(s["outcome"], "none");

    // Zoom all the way: the slider's handle dragged past its top end.
    UiSystem& ui = world_->system<UiSystem>();
    const json zoom = s["zoom"];
    const glm::vec2 bottom{zoom["x"].get<float>(), kScreen.y - zoom["y"].get<float>() - zoom["h"].get<float>() / 2 + 10};
    ui.pointerDown(3, bottom);
    for (int i = 1; i <= 10; ++i) {
        frames(1);
        ui.pointerMove(3, bottom + glm::vec2(0.f, (zoom["h"].get<float>() + 40.f) * i / 10.f));
    }
    frames(1);
    ui.pointerUp(3, bottom + glm::vec2(0.f, zoom["h"].get<float>() + 40.f));
    frames(10);
    EXPECT_GT(state()["zoom"]["value"].get<float>(), 0.95f);
    // The first level's tutorial shows the zoom and the aim before it lets the fire button work.
    EXPECT_FALSE(state()["fire"]["usable"].get<bool>());
    for (int i = 0; i < 60 * 10 && !state()["fire"]["usable"].get<bool>(); ++i) frames(1);
    ASSERT_TRUE(state()["fire"]["usable"].get<bool>()) << "the fire button never became usable";

    // The look finger follows the probe's drags until the crosshair has stayed on the target, then fires.
    glm::vec2 finger{420.f, 330.f};
    ui.pointerDown(2, finger);
    int onTarget = 0;
    for (int i = 0; i < 600 && onTarget < 3; ++i) {
        const json aim = state("Target", "Body")["aim"];
        ASSERT_TRUE(aim.is_object()) << "the target is not found";
        ASSERT_TRUE(aim["inLimits"].get<bool>());
        // The probe's drag is from the top left: down the screen is a positive dy there.
        finger += glm::clamp(glm::vec2(aim["dx"].get<float>(), -aim["dy"].get<float>()), glm::vec2(-80.f), glm::vec2(80.f));
        ui.pointerMove(2, finger);
        frames(1);
        onTarget = aim["offBy"].get<float>() < aim["tolerance"].get<float>() ? onTarget + 1 : 0;
    }
    ASSERT_GE(onTarget, 3) << "the crosshair never settled on the target";
    const glm::vec2 fire = uiPoint(s["fire"]);
    ui.pointerDown(4, fire);
    frames(2);
    ui.pointerUp(4, fire);
    ui.pointerUp(2, finger);
    for (int i = 0; i < 60 * 30 && state()["levelEnds"] == 0; ++i) frames(1);
    s = state();
    EXPECT_EQ(s["outcome"], "complete") << "last hit: " << s["lastHit"];
    EXPECT_EQ(s["shots"], 1);
    EXPECT_GE(s["bulletTimes"].get<int>(), 1) << "the kill camera's bullet time never ran";
    EXPECT_EQ(s["levelsUnlocked"], 1) << "level 0 won: the next one opens";
    EXPECT_GT(s["prefs"]["Coins"].get<int>(), 0);
    EXPECT_FALSE(button(s, "TAG_BTN_LVLEND_HOME").is_null()) << s["buttons"].dump();
}

}  // namespace
}  // namespace sl::test
