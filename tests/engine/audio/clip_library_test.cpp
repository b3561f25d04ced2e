/*
 * Checks a clip library against real files in a temporary folder: finding a clip by name, decoding
 * it, keeping the result and logging failures. The fixture gives a test an empty folder, a library
 * rooted there and a capture of the log. A test writes bytes with write(), asks the library for a
 * name, then looks at the returned pointer and at errors(). The last test works without the
 * fixture and loads the game's own sounds from the source tree.
 */
#include "engine/audio/clip_library.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "audio_test_support.h"
#include "engine/core/log.h"

namespace sl {
namespace {

namespace fs = std::filesystem;

class ClipLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so two tests of this fixture running side by side
        // do not delete each other's files.
        folder = fs::temp_directory_path() / ("sl_clip_library_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                              "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that died before TearDown leaves its files behind, and an old clip found here
        // would change what a lookup returns.
        fs::remove_all(folder);
        fs::create_directories(folder);
        library = ClipLibrary(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // a following get() reads it.
    void write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    const std::vector<std::string>& errors() const { return log.lines(); }

    fs::path folder;
    ClipLibrary library;
    LogCapture log;
};

TEST_F(ClipLibraryTest, FindsAClipByNameWithOrWithoutItsExtensionAndKeepsIt) {
    write("shot.wav", testing::wav16({16384, -16384}));
    const ClipPtr clip = library.get("shot");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "shot");
    EXPECT_EQ(clip->frameCount(), 2);
    EXPECT_EQ(library.get("shot"), clip) << "decoded once, the same clip every time";
    EXPECT_NE(library.get("shot.wav"), nullptr);
    EXPECT_TRUE(errors().empty());
}

TEST_F(ClipLibraryTest, ChoosesTheDecoderByContentNotByName) {
    write("odd.ogg", testing::wav16({100}));  // a WAV file with the wrong extension still loads
    EXPECT_NE(library.get("odd"), nullptr);
}

TEST_F(ClipLibraryTest, AMissingClipIsReportedOnceAndAnswersNothing) {
    EXPECT_EQ(library.get("nothing_here"), nullptr);
    // The second miss must add no log line, so a sound asked for again and again cannot flood the
    // log.
    EXPECT_EQ(library.get("nothing_here"), nullptr);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("'nothing_here' not found"), std::string::npos) << errors()[0];
    EXPECT_NE(errors()[0].find("nothing_here.wav"), std::string::npos) << errors()[0];
    EXPECT_FALSE(library.has("nothing_here"));
}

TEST_F(ClipLibraryTest, ABrokenFileIsReportedWithTheDecoderReason) {
    // Twelve bytes: a RIFF/WAVE signature with no chunks after it, enough to be taken for a WAV
    // file but with no format to decode by.
    write("broken.wav", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
    EXPECT_EQ(library.get("broken"), nullptr);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("cannot decode clip 'broken'"), std::string::npos) << errors()[0];
    EXPECT_NE(errors()[0].find("no fmt chunk"), std::string::npos) << errors()[0];
}

TEST_F(ClipLibraryTest, NamesThatLeaveTheFolderAreRefused) {
    // A parent path, an absolute path and an empty name: three different names, so one log line
    // for each makes the three counted below.
    for (const char* name : {"../secret", "/etc/passwd", ""}) EXPECT_EQ(library.get(name), nullptr) << name;
    EXPECT_EQ(errors().size(), 3u);
}

TEST_F(ClipLibraryTest, ClipsMadeInCodeCanBeAdded) {
    library.add("beep", testing::sineClip(1000, 22050, 0.1));
    ASSERT_NE(library.get("beep"), nullptr);
    EXPECT_TRUE(library.has("beep"));
}

// The game's own clips, as scripts/make_sounds.py writes them.
TEST(GameSounds, EveryClipLoadsAsShortMono22050AndTheMusicLoopsAreSeamless) {
    ClipLibrary library(fs::path(SIGHTLINE_SOURCE_DIR) / "assets" / "sounds");
    LogCapture log;
    uintmax_t totalBytes = 0;
    for (const char* name : {"rifle_shot", "bolt_reload", "empty_click", "button_click", "bullet_whoosh", "body_hit",
                             "explosion", "music_menu", "music_gameplay", "alarm", "glass_break", "level_complete",
                             "level_fail"}) {
        const ClipPtr clip = library.get(name);
        ASSERT_NE(clip, nullptr) << name << " (run scripts/make_sounds.py)";
        EXPECT_EQ(clip->channels(), 1) << name;
        EXPECT_EQ(clip->sampleRate(), 22050) << name;
        EXPECT_GT(clip->lengthSeconds(), 0.03) << name;
        EXPECT_LE(clip->lengthSeconds(), 8.0) << name;
        totalBytes += fs::file_size(library.folder() / (std::string(name) + ".wav"));
        if (std::string(name).rfind("music_", 0) == 0) {
            // Across the seam the step from the last sample to the first is no larger than the
            // waveform's ordinary steps.
            const auto& s = clip->samples();
            float largestStep = 0.0f;
            // With one channel, neighbours in the array are neighbours in time, so this is the
            // steepest move the waveform makes by itself.
            for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
            EXPECT_LE(std::fabs(s.front() - s.back()), largestStep) << name;
        }
    }
    EXPECT_LT(totalBytes, 2u * 1024 * 1024);
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace sl
