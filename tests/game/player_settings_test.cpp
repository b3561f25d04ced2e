/*
 * Checks the player's settings: their defaults, their storage across launches, the handling of
 * damaged values, and the mapping between slider position and look sensitivity. The settings live
 * in the process-wide preference store, which the fixture opens in an emptied folder. Setters and
 * getters guard separately: a setter corrects what it stores, and a getter replaces an unusable
 * stored value with the default without changing the store. The slider test needs no store.
 */
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <unistd.h>

#include "engine/core/preferences.h"
#include "game/player_settings.h"

namespace {

using sl::Preferences;

class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("sl_player_settings_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        ASSERT_TRUE(Preferences::store().open(dir.string()));
    }
    void TearDown() override {
        Preferences::store().close();
        std::filesystem::remove_all(dir);
    }
    // Closing and opening the store is what the next launch does.
    void relaunch() {
        // Reopening the same folder makes the values come from what was saved, not from memory.
        Preferences::store().close();
        ASSERT_TRUE(Preferences::store().open(dir.string()));
    }
    std::filesystem::path dir;
};

TEST_F(Settings, AFreshInstallKeepsTouchPlayAsItIs) {
    EXPECT_FLOAT_EQ(PlayerSettings::lookSensitivity(), 1.f);
    EXPECT_FALSE(PlayerSettings::invertLook());
    EXPECT_FALSE(PlayerSettings::leftHanded());
    EXPECT_TRUE(PlayerSettings::vibration());
}

TEST_F(Settings, ValuesAreStoredAndReadBackOnTheNextLaunch) {
    // All four values differ from their defaults, so a setting that was lost and fell back would
    // be noticed.
    PlayerSettings::setLookSensitivity(2.f);
    PlayerSettings::setInvertLook(true);
    PlayerSettings::setLeftHanded(true);
    PlayerSettings::setVibration(false);
    relaunch();
    EXPECT_FLOAT_EQ(PlayerSettings::lookSensitivity(), 2.f);
    EXPECT_TRUE(PlayerSettings::invertLook());
    EXPECT_TRUE(PlayerSettings::leftHanded());
    EXPECT_FALSE(PlayerSettings::vibration());
    PlayerSettings::setLookSensitivity(99.f);  // clamped, not refused
    EXPECT_FLOAT_EQ(PlayerSettings::lookSensitivity(), PlayerSettings::kMaxSensitivity);
}

TEST_F(Settings, ADamagedValueReadsAsTheDefaultAndStaysStored) {
    auto& store = Preferences::store();
    struct Case {
        const char* what;
        // Writes straight to the store, past the setters, which would correct the value.
        std::function<void()> damage;
        bool kept = true;  // the store refuses a non-finite number outright, so there is nothing to keep
    } cases[] = {
        {"types swapped", [&] {
             // 2 is an allowed sensitivity, as the test above shows, but stored as an integer it
             // has the wrong type and reads as 1.
             store.setInt(PlayerSettings::kLookSensitivity, 2);
             store.setFloat(PlayerSettings::kInvertLook, 1.f);
             store.setString(PlayerSettings::kLeftHanded, "yes");
             store.setFloat(PlayerSettings::kVibration, 0.f);
         }},
        {"out of range", [&] {
             // Reading does not clamp: a stored 50 gives the default 1, whereas setting 99 stores
             // the maximum. Likewise 7 and -1 do not pass for true in a flag.
             store.setFloat(PlayerSettings::kLookSensitivity, 50.f);
             store.setInt(PlayerSettings::kInvertLook, 7);
             store.setInt(PlayerSettings::kLeftHanded, -1);
             store.setInt(PlayerSettings::kVibration, 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's keys, so that each result comes from this damage alone.
        store.deleteAll();
        c.damage();
        EXPECT_FLOAT_EQ(PlayerSettings::lookSensitivity(), 1.f);
        EXPECT_FALSE(PlayerSettings::invertLook());
        EXPECT_FALSE(PlayerSettings::leftHanded());
        EXPECT_TRUE(PlayerSettings::vibration());
        EXPECT_EQ(store.hasKey(PlayerSettings::kLookSensitivity), c.kept);  // nothing stored is lost
    }
    // A value that is not a number never gets into the store; the setter stores the default instead.
    PlayerSettings::setLookSensitivity(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(PlayerSettings::lookSensitivity(), 1.f);
}

TEST(SensitivitySlider, TheMiddleIsTheDefaultAndTheEndsAreTheRange) {
    EXPECT_FLOAT_EQ(PlayerSettings::sensitivityFromSlider(0.5f), 1.f);
    EXPECT_FLOAT_EQ(PlayerSettings::sensitivityFromSlider(0.f), PlayerSettings::kMinSensitivity);
    EXPECT_NEAR(PlayerSettings::sensitivityFromSlider(1.f), PlayerSettings::kMaxSensitivity, 1e-5f);
    // Going to a sensitivity and back must return the same position, or the slider would move when
    // the settings are shown again. The middle goes from 0.5 to 1 and back to 0.5.
    for (float v : {0.f, 0.2f, 0.5f, 0.8f, 1.f})
        EXPECT_NEAR(PlayerSettings::sliderFromSensitivity(PlayerSettings::sensitivityFromSlider(v)), v, 1e-5f) << v;
}

}  // namespace
