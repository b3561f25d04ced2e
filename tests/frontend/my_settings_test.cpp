/*
 * Drives the settings panel of the shipped menu scene and checks that each control shows, changes
 * and stores its setting. Values go from the preference store into the panel when it opens, and
 * from the controls back to the store and to SoundManager or PlayerSettings. Stored values must
 * therefore be written before openSettings(). The last test closes and reopens the store on the
 * same folder to stand for a second launch.
 */
#include <gtest/gtest.h>

#include "engine/core/preferences.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "frontend/my_settings.h"
#include "game/player_settings.h"
#include "game/constants.h"
#include "game/sound_manager.h"
#include "menu_fixture.h"

namespace sl::test {
namespace {

class Settings : public MenuFixture {
protected:
    void openSettings() {
        openMenu();
        ASSERT_TRUE(tap("/Header/SettingsButton"));
        run(1);  // the panel starts in the frame after it is shown
        ASSERT_TRUE(shown("/Settings"));
    }
    // Gives null when the panel has no such slider; the tests use the result unchecked, so the
    // names must match the scene document.
    Slider* slider(const char* name) const { return component<Slider>(std::string("/Settings/") + name); }
};

TEST_F(Settings, TheSlidersShowTheStoredVolumes) {
    // Three different values, so a slider wired to the wrong key would show.
    Preferences::store().setFloat(Constants::music, 0.25f);
    Preferences::store().setFloat(Constants::sound, 0.5f);
    Preferences::store().setFloat(Constants::quality, 1.f);
    openSettings();
    EXPECT_FLOAT_EQ(slider("MusicSlider")->value(), 0.25f);
    EXPECT_FLOAT_EQ(slider("SoundSlider")->value(), 0.5f);
    EXPECT_FLOAT_EQ(slider("QualitySlider")->value(), 1.f);
}

TEST_F(Settings, MovingTheSlidersSetsAndStoresTheVolumes) {
    openSettings();
    slider("MusicSlider")->setValue(0.1f);
    slider("SoundSlider")->setValue(0.3f);
    slider("QualitySlider")->setValue(0.f);
    EXPECT_FLOAT_EQ(SoundManager::Instance->MusicVolume(), 0.1f);
    EXPECT_FLOAT_EQ(SoundManager::Instance->SoundVolume(), 0.3f);
    EXPECT_FLOAT_EQ(Preferences::store().getFloat(Constants::music), 0.1f);
    EXPECT_FLOAT_EQ(Preferences::store().getFloat(Constants::sound), 0.3f);
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_FLOAT_EQ(Preferences::store().getFloat(Constants::quality, -1.f), 0.f);
}

TEST_F(Settings, ADragOnTheMusicSliderReachesTheMusic) {
    openSettings();
    UiSystem& ui = world->system<UiSystem>();
    const ScreenRect r = ui.screenRectOf(*at("/Settings/MusicSlider"));
    // The press lands two units in from the left edge, so the exact value depends on the slider's
    // width; the test asks only for less than 0.05.
    ui.pointerDown(3, {r.min.x + 2, r.center().y});
    run(1);
    ui.pointerUp(3, {r.min.x + 2, r.center().y});
    run(1);
    EXPECT_LT(SoundManager::Instance->MusicVolume(), 0.05f);
}

TEST_F(Settings, ThePrivacyButtonOpensThePolicyAndTheCrossCloses) {
    openSettings();
    ASSERT_TRUE(tap("/Settings/Privacy"));
    EXPECT_EQ(AddressOpener::requests(), std::vector<std::string>{AddressBook::get().privacyPolicy});
    ASSERT_TRUE(tap("/Settings/Close"));
    EXPECT_FALSE(shown("/Settings"));
}

// The control settings through the panel: each button flips its setting and says so, the look slider sets
// the sensitivity; all of it is stored and shown again on the next launch.
TEST_F(Settings, TheControlSettingsAreStoredAndShownOnTheNextLaunch) {
    openSettings();
    // The lambda looks the label up through the fixture's current world on each call, so it still
    // works after the world is replaced below.
    auto label = [this](const char* name) { return component<Text>(std::string("/Settings/") + name + "/Label")->text; };
    EXPECT_EQ(label("InvertLook"), "INVERT LOOK: OFF");
    EXPECT_EQ(label("LeftHanded"), "LEFT-HANDED: OFF");
    EXPECT_EQ(label("Vibration"), "VIBRATION: ON");
    EXPECT_FLOAT_EQ(slider("SensitivitySlider")->value(), 0.5f);
    ASSERT_TRUE(tap("/Settings/InvertLook"));
    ASSERT_TRUE(tap("/Settings/LeftHanded"));
    ASSERT_TRUE(tap("/Settings/Vibration"));
    EXPECT_EQ(label("InvertLook"), "INVERT LOOK: ON");
    EXPECT_EQ(label("Vibration"), "VIBRATION: OFF");
    UiSystem& ui = world->system<UiSystem>();
    const ScreenRect r = ui.screenRectOf(*at("/Settings/SensitivitySlider"));
    // The point is one unit short of the edge, to stay inside the rect, yet the result must be
    // within 1e-4 of the maximum: the last stretch of the slider already counts as full.
    ui.pointerDown(3, {r.max().x - 1, r.center().y});  // all the way right: the highest sensitivity
    run(1);
    ui.pointerUp(3, {r.max().x - 1, r.center().y});
    run(1);
    EXPECT_NEAR(PlayerSettings::lookSensitivity(), PlayerSettings::kMaxSensitivity, 1e-4f);

    // The world is dropped before the store it uses is closed. The references taken from it above,
    // such as ui, must not be used from here on.
    world.reset();
    Preferences::store().close();  // the next launch
    ASSERT_TRUE(Preferences::store().open(dataDir.string()));
    // Read before any panel exists, so the values can only have come from the reopened store.
    EXPECT_TRUE(PlayerSettings::invertLook());
    EXPECT_TRUE(PlayerSettings::leftHanded());
    EXPECT_FALSE(PlayerSettings::vibration());
    openSettings();
    EXPECT_EQ(label("LeftHanded"), "LEFT-HANDED: ON");
    // The slider runs from 0 to 1 while the setting has its own scale; the highest sensitivity
    // reads back as 1.
    EXPECT_NEAR(slider("SensitivitySlider")->value(), 1.f, 1e-4f);
}

}  // namespace
}  // namespace sl::test
