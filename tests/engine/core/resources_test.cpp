/*
 * Checks the lookup order for text resources: a JSON file in the assets folder wins over a
 * built-in of the same name, and an unknown name gives an empty optional.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/resources.h"

namespace sl {
namespace {

TEST(Resources, AssetsFirstThenBuiltInsThenNothing) {
    auto dir = std::filesystem::temp_directory_path() / ("sl_res_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "Doc.json") << "{\"from\": \"file\"}";
    // The assets folder is process-wide, so the old one is kept and put back for later tests.
    std::string previous = Resources::assetsDir();
    Resources::setAssetsDir(dir.string());
    Resources::registerBuiltin("Doc", "{\"from\": \"builtin\"}");
    Resources::registerBuiltin("OnlyBuiltin", "fallback");
    EXPECT_EQ(Resources::loadText("Doc").value_or(""), "{\"from\": \"file\"}");
    EXPECT_EQ(Resources::loadText("OnlyBuiltin").value_or(""), "fallback");
    EXPECT_FALSE(Resources::loadText("Missing").has_value());
    Resources::setAssetsDir(previous);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sl
