// The reach bake writes a current file beside every model with clips, and nothing for a model without.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/runner/reach_bake.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/model/model_library.h"
#include "engine/model/pose_reach.h"

namespace sl::app {
namespace {

namespace fs = std::filesystem;

// Runs bakeReachFiles against throwaway assets folders under the test temp directory, pointing the
// process-wide Resources assets folder at each one in turn. The first test fills its folder with
// copies of shipped models and reads a baked file back through PoseReach; the second leaves the
// folder without models and checks the exit code and the message.
TEST(ReachBake, WritesACurrentFileBesideEachModelWithClipsOnly) {
    const fs::path assets = fs::path(::testing::TempDir()) / "reach_bake_assets";
    fs::remove_all(assets);
    const fs::path shipped = fs::path(Resources::assetsDir()) / "models";
    fs::create_directories(assets / "models" / "people");
    fs::create_directories(assets / "models" / "bake_run");
    fs::copy_file(shipped / "people" / "clips.glb", assets / "models" / "people" / "clips.glb");
    fs::copy_file(shipped / "people" / "guard.glb", assets / "models" / "bake_run" / "walker.glb");
    fs::copy_file(shipped / "scenery" / "bench.glb", assets / "models" / "bake_run" / "still.glb");

    const std::string before = Resources::assetsDir();
    Resources::setAssetsDir(assets.string());
    std::ostringstream out;
    const int code = bakeReachFiles(out);
    // Fetched while the assets folder still points at the copy, because bake_run/walker exists
    // only there.
    const auto walker = ModelLibrary::get("bake_run/walker");
    // Put back before the checks, so that an ASSERT returning early cannot leave later tests in
    // this process on the temporary folder.
    Resources::setAssetsDir(before);

    EXPECT_EQ(code, 0) << out.str();
    EXPECT_TRUE(fs::exists(assets / "models" / "people" / "clips.reach")) << out.str();
    EXPECT_FALSE(fs::exists(assets / "models" / "bake_run" / "still.reach")) << "a model without clips";
    ASSERT_TRUE(walker);
    std::string why;
    // That the file exists would not show that it fits the model, so it must also be adopted as
    // Loaded; otherwise the reason is printed.
    EXPECT_EQ(PoseReach::adoptBaked(walker, (assets / "models" / "bake_run" / "walker.reach").string(), why),
              PoseReach::BakedStatus::Loaded)
        << why;
}

TEST(ReachBake, AnAssetsFolderWithoutModelsFailsWithAMessage) {
    const fs::path assets = fs::path(::testing::TempDir()) / "reach_bake_nothing";
    fs::remove_all(assets);
    fs::create_directories(assets);
    const std::string before = Resources::assetsDir();
    Resources::setAssetsDir(assets.string());
    std::ostringstream out;
    const int code = bakeReachFiles(out);
    Resources::setAssetsDir(before);
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.str().find("cannot list"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace sl::app
