// The renderer's quality comes from the stored "Quality"; a fresh install takes the graphics' default, and
// the window (only) stores it so the settings slider shows the same.
#include "app/quality_setting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "engine/core/preferences.h"
#include "render/renderer.h"
#include "run_process.h"

namespace sl {
namespace {

class QualitySetting : public ::testing::Test {
protected:
    void SetUp() override { Preferences::store().close(); }  // an empty in-memory store
    void TearDown() override { Preferences::store().close(); }
    static GraphicsInfo software() {
        GraphicsInfo g;
        g.renderer = "llvmpipe (LLVM 15.0.6, 256 bits)";
        return g;
    }
};

TEST_F(QualitySetting, AFreshInstallTakesTheGraphicsDefaultAndOnlyTheWindowStoresIt) {
    Renderer renderer;  // never initialised: the setting is kept all the same
    applyQualitySetting(renderer, software(), false);
    EXPECT_EQ(renderer.quality(), RenderQuality::Medium);
    EXPECT_FALSE(Preferences::store().hasKey(kQualityKey));
    applyQualitySetting(renderer, software(), true);
    EXPECT_FLOAT_EQ(Preferences::store().getFloat(kQualityKey, -1.0f), 0.5f);
}

TEST_F(QualitySetting, AStoredValueWinsOverTheDefault) {
    Renderer renderer;
    for (const auto& [stored, expected] : {std::pair{0.1f, RenderQuality::Low}, std::pair{0.9f, RenderQuality::High},
                                          std::pair{0.4f, RenderQuality::Medium}}) {
        Preferences::store().setFloat(kQualityKey, stored);
        applyQualitySetting(renderer, software(), true);
        EXPECT_EQ(renderer.quality(), expected) << stored;
        EXPECT_FLOAT_EQ(Preferences::store().getFloat(kQualityKey), stored);  // left as it was
    }
    // A value of the wrong kind reads as the default.
    Preferences::store().setString(kQualityKey, "best");
    applyQualitySetting(renderer, software(), true);
    EXPECT_EQ(renderer.quality(), RenderQuality::Medium);
}

// The window on SDL's offscreen driver: a fresh install's few frames store the renderer's default quality,
// and the game quits cleanly (its GL objects go before, or with, the context).
TEST(WindowQuality, AFreshInstallStoresTheDefaultAndQuitsCleanly) {
    namespace fs = std::filesystem;
    const fs::path data = fs::temp_directory_path() / ("sightline-quality-" + std::to_string(::getpid()));
    fs::remove_all(data);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const test::ProcessResult r = test::runSightline("--frames 3 --data-dir '" + data.string() + "'");
    ::unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(data / "prefs.json");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\"Quality\""), std::string::npos) << text.str();
    fs::remove_all(data);
}

}  // namespace
}  // namespace sl
