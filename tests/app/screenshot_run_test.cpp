// `sightline --screenshot` through the real binary: the Showroom's picture has its title where the title
// element sits and its red crate where the camera sees it; bad input exits 2. Where the elements are is
// worked out from the scene itself (its camera and layout), so moving them in the document keeps this true.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <unistd.h>

#include <stb_image.h>

#include "app/engine_modules.h"
#include "engine/core/world.h"
#include "engine/render_model/camera.h"
#include "engine/ui/ui_system.h"
#include "run_process.h"

namespace sl::test {
namespace {

namespace fs = std::filesystem;

// Takes pictures with the real binary and checks them from this process. For the Showroom, loadPng
// decodes the file into a Picture, and the test loads the same scene into a World of its own to
// learn where the title and the crate should appear. Positions from that World count y upwards
// from the bottom while picture rows count downwards from the top, so each is flipped before
// pixels are read. The remaining tests need no pixels and check the exit code, the message and
// that no file was left behind.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    // Rows are stored one after another at three bytes a pixel: in a picture 1280 wide, pixel (2,
    // 1) starts at byte (1280 + 2) * 3 = 3846. Nothing checks the range, so callers must keep x
    // and y inside the picture.
    glm::ivec3 at(int x, int y) const {
        const uint8_t* p = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
        return {p[0], p[1], p[2]};
    }
};

bool loadPng(const std::string& path, Picture& picture) {
    int channels = 0;
    // The final 3 makes stb_image deliver three channels whatever the file holds, which is what
    // the size below and Picture::at count on.
    uint8_t* data = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3);
    if (!data) return false;
    picture.rgb.assign(data, data + static_cast<size_t>(picture.width) * picture.height * 3);
    stbi_image_free(data);
    return true;
}

class Screenshots : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("sl_shot_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    ProcessResult shoot(const std::string& arguments) {
        return runSightline("--data-dir '" + (dir_ / "data").string() + "' " + arguments);
    }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

TEST_F(Screenshots, TheShowroomShowsItsTitleAndItsRedCrateWhereTheyBelong) {
    const std::string png = file("showroom.png");
    ProcessResult run = shoot("--screenshot '" + png + "' --scene Showroom --at 0.5");
    // Skips only when the output names the missing context; an exit code of 1 for another reason
    // still fails at the next check.
    if (run.exitCode == 1 && run.output.find("no offscreen GL context") != std::string::npos)
        GTEST_SKIP() << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Picture picture;
    ASSERT_TRUE(loadPng(png, picture));
    ASSERT_EQ(picture.width, 1280);
    ASSERT_EQ(picture.height, 720);

    // Not blank: a lit scene with a sky has many colours.
    std::set<int> colours;
    // Every seventh pixel both ways gives 183 * 103 = 18849 samples, plenty to find 200 colours
    // without reading the whole picture.
    for (int y = 0; y < picture.height; y += 7)
        for (int x = 0; x < picture.width; x += 7) {
            const glm::ivec3 c = picture.at(x, y);
            colours.insert((c.r << 16) | (c.g << 8) | c.b);
        }
    EXPECT_GT(colours.size(), 200u);

    // Where the scene says things are, on the same 1280x720 screen.
    app::registerEngineModules();
    World world;
    // Must equal the picture's size, or the layout would give rectangles that do not match its
    // pixels.
    world.system<UiSystem>().setScreenSize({1280, 720});
    ASSERT_TRUE(world.loadSceneNow("Showroom"));
    // The top edge becomes the distance from the picture's top: a rectangle with min.y 600 and
    // height 80 ends at 680, so in a picture 720 high it starts at row 40.
    const auto topLeft = [&](const ScreenRect& r) {
        return glm::ivec4(r.min.x, picture.height - r.max().y, r.size.x, r.size.y);  // x, y, width, height
    };
    // Counts nearly white pixels. The rectangle is clipped to the picture first, so one that hangs
    // over an edge never reads outside the buffer.
    const auto whiteIn = [&](glm::ivec4 r) {
        int white = 0;
        for (int y = std::max(r.y, 0); y < std::min(r.y + r.w, picture.height); ++y)
            for (int x = std::max(r.x, 0); x < std::min(r.x + r.z, picture.width); ++x) {
                const glm::ivec3 c = picture.at(x, y);
                if (c.r > 225 && c.g > 225 && c.b > 225) ++white;
            }
        return white;
    };
    const glm::ivec4 title = topLeft(world.system<UiSystem>().screenRectOf(*world.find("Hud/TitleBanner/Title")));
    ASSERT_GT(title.z, 100);
    EXPECT_GT(whiteIn(title), 1000) << "no title text at " << title.x << "," << title.y;
    // The counter-check: if the scene were this white by itself, the count above would prove
    // nothing about the title.
    const glm::ivec4 belowBanner{title.x, title.y + 160, title.z, title.w};  // the same area over the scene
    EXPECT_LT(whiteIn(belowBanner), 20);

    const GameObject* crate = world.find("RedCrate");
    ASSERT_NE(crate, nullptr);
    const glm::vec3 onScreen = Camera::main(world)->worldToScreenPoint(crate->transform().position());
    // A point behind the camera can also project to a place on the screen, so its depth is checked
    // first.
    ASSERT_GT(onScreen.z, 0.0f);
    // The extra 1 maps the bottom, y = 0, to the last row, 719 in a picture 720 high.
    const glm::ivec3 c = picture.at(static_cast<int>(onScreen.x), picture.height - 1 - static_cast<int>(onScreen.y));
    EXPECT_GT(c.r, 100) << c.r << "," << c.g << "," << c.b;
    // Brightness alone would let white or grey pass, so red must be more than twice each other
    // channel: 210, 100, 90 passes, 210, 110, 90 does not.
    EXPECT_GT(c.r, 2 * c.g) << c.r << "," << c.g << "," << c.b;
    EXPECT_GT(c.r, 2 * c.b) << c.r << "," << c.g << "," << c.b;
}

TEST_F(Screenshots, BadInputExitsTwoNamingWhatIsWrong) {
    struct Case {
        std::string arguments;
        std::string named;
    } cases[] = {
        {"--screenshot '" + file("a.png") + "' --scene NoSuchScene", "NoSuchScene"},
        {"--screenshot '" + file("missing/folder/a.png") + "' --scene Showroom", "missing/folder/a.png"},
        {"--screenshot '" + dir_.string() + "' --scene Showroom", dir_.string()},  // a folder, not a file
    };
    for (const Case& c : cases) {
        ProcessResult run = shoot(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.named), std::string::npos) << run.output;
    }
    EXPECT_FALSE(fs::exists(file("a.png")));
}

TEST_F(Screenshots, NoGlContextAtAllIsAnInternalErrorThatSaysSo) {
    const char* previous = std::getenv("SDL_VIDEODRIVER");
    // Copied, because a later setenv may invalidate the pointer getenv returned.
    const std::string kept = previous ? previous : "";
    ::setenv("SDL_VIDEODRIVER", "no-such-video-driver", 1);  // the child process inherits it
    ProcessResult run = shoot("--screenshot '" + file("b.png") + "' --scene Showroom");
    // Put back before the checks; a variable that was not set at first is removed again and not
    // left empty.
    if (previous) ::setenv("SDL_VIDEODRIVER", kept.c_str(), 1);
    else ::unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("no offscreen GL context"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(file("b.png")));
}

}  // namespace
}  // namespace sl::test
