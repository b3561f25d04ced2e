// What the tests of the real gameplay scene share: a fresh preferences store in a temporary folder, the
// session and the analytics log reset before each test, and after it the world dropped before the store
// closes and the session reset again.
#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>

#include "engine/core/preferences.h"
#include "engine/core/world.h"
#include "game/session_manager.h"
#include "sdk/analytics_log.h"

namespace sl::test {

// Public, so that helpers outside a fixture can step its world.
class SceneTest : public ::testing::Test {
public:
    // folder: the temporary data folder's name, made unique with the process id.
    explicit SceneTest(std::string folder) : folder_(std::move(folder)) {}

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / (folder_ + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        Preferences::store().open(dir.string());
        SessionManager::initialise();
        AnalyticsLog::clear();
    }
    void TearDown() override {
        world.reset();
        Preferences::store().close();
        std::filesystem::remove_all(dir);
        SessionManager::initialise();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world->step(1.0 / 60);
    }

    std::filesystem::path dir;
    std::unique_ptr<World> world;

private:
    std::string folder_;
};

}  // namespace sl::test
