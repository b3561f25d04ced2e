// A world with the services hub on simulated services that answer as each test's settings say, a fresh
// preference store in a temporary folder and the log captured.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/runner/game_modules.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/core/world.h"
#include "game/session_manager.h"
#include "sdk/analytics_log.h"
#include "sdk/services_settings.h"
#include "services/cs_firebase.h"
#include "services/cs_google_play_review_manager.h"
#include "services/cs_open_ads.h"
#include "services/cs_utility.h"

namespace sl::test {

class ServicesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        app::registerGameModules();
        dataDir = std::filesystem::temp_directory_path() /
                  ("sl_services_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        Preferences::store().open(dataDir.string());
        SessionManager::initialise();
        AnalyticsLog::clear();
        CSUtility::resetForTests();
        settings = sdk::ServicesSettings::defaults();
        log = std::make_unique<LogCapture>();
    }
    void TearDown() override {
        world.reset();
        log.reset();
        CSUtility::resetForTests();
        sdk::ServicesSettings::use(sdk::ServicesSettings::defaults());
        Preferences::store().close();
        std::filesystem::remove_all(dataDir);
        SessionManager::initialise();
    }

    // The settings in `settings` take effect, and a world with the hub (not yet started) is made.
    // With `logs`, the log switch is on in the editor and on the server.
    CSUtility& makeHub(bool logs = true) {
        if (logs) setServerValue("SDKEnableLogs", "true");
        sdk::ServicesSettings::use(settings);
        world = std::make_unique<World>();
        hub = world->createObject("CSUtility").addComponent<CSUtility>();
        hub->EnableLogs = logs;
        return *hub;
    }
    // A fresh install for the next case of a table: no services state, no stored fetch, default settings.
    void freshInstall() {
        world.reset();
        CSUtility::resetForTests();
        Preferences::store().deleteAll();
        AnalyticsLog::clear();
        settings = sdk::ServicesSettings::defaults();
    }
    // Reads a settings document over the defaults; the test fails on any problem in it.
    void useDocument(const std::string& text) {
        std::vector<std::string> problems;
        settings = sdk::ServicesSettings::parse(text, "test", problems);
        EXPECT_TRUE(problems.empty()) << problems.front();
    }
    void run(double seconds) {
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) world->step(1.0 / 60);
    }
    void runUntil(const std::function<bool()>& done, double limitSeconds = 20) {
        for (int i = 0; i < limitSeconds * 60 && !done(); ++i) world->step(1.0 / 60);
    }
    CSOpenAds& openAds() { return *hub->gameObject().getComponent<CSOpenAds>(); }
    CSGooglePlayReviewManager& review() { return *hub->gameObject().getComponent<CSGooglePlayReviewManager>(); }
    void setServerValue(const std::string& key, const std::string& value) { settings.remoteConfig.values[key] = value; }

    std::filesystem::path dataDir;
    sdk::ServicesSettings settings;
    std::unique_ptr<LogCapture> log;
    std::unique_ptr<World> world;
    CSUtility* hub = nullptr;
};

}  // namespace sl::test
