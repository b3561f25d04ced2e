/*
 * Checks writing and reading of whole byte files against the real file system, in a scratch folder
 * that is removed before and after each test. The cases cover a round trip, a missing file and a
 * replacement that fails, including what becomes of the temporary file beside the target.
 */
#include "engine/core/baked_file.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace sl {
namespace {

namespace fs = std::filesystem;

class BakedFile : public ::testing::Test {
protected:
    // The process id keeps test processes running side by side out of each other's folder. The
    // folder is only removed here, not created, so the round trip test depends on writeBakedFile
    // making the missing parents.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("sl_baked_file_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(BakedFile, AWrittenFileReadsBackWholeIntoAFolderMadeForIt) {
    const std::string path = (dir_ / "nested" / "model.reach").string();
    const std::vector<uint8_t> bytes = {0, 1, 2, 255, 0, 7};
    std::string error;
    ASSERT_TRUE(writeBakedFile(path, bytes, error)) << error;
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    // Starts with stale bytes to show that reading replaces the contents instead of appending.
    std::vector<uint8_t> read = {9, 9};
    std::string why;
    ASSERT_EQ(readBakedFile(path, read, why), BakedRead::Read);
    EXPECT_EQ(read, bytes);
}

TEST_F(BakedFile, AMissingFileIsToldApartAndLeavesNoBytes) {
    std::vector<uint8_t> read = {1, 2, 3};
    std::string why;
    EXPECT_EQ(readBakedFile((dir_ / "none.reach").string(), read, why), BakedRead::Missing);
    EXPECT_TRUE(read.empty());
    EXPECT_NE(why.find("none.reach"), std::string::npos);
}

TEST_F(BakedFile, AFailedReplaceLeavesTheOldFileAsItWas) {
    // The target is a folder holding a file, so the rename over it fails after the temporary is written.
    fs::create_directories(dir_ / "taken");
    std::ofstream(dir_ / "taken" / "inside") << "old";
    std::string error;
    EXPECT_FALSE(writeBakedFile((dir_ / "taken").string(), {1, 2, 3}, error));
    EXPECT_NE(error.find("cannot replace"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(dir_ / "taken"));
    EXPECT_TRUE(fs::exists(dir_ / "taken" / "inside"));
    EXPECT_FALSE(fs::exists(dir_ / "taken.tmp"));
}

}  // namespace
}  // namespace sl
