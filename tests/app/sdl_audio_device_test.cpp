// The sound card seam with SDL's own stand-in drivers: "dummy" opens like a real card (and plays
// nothing), an unknown driver fails like a machine without sound. Neither waits for the audio thread.
#include "render/sdl_audio_device.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/window_app.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace sl::test {
namespace {

// Sets SDL's audio driver for one test.
class AudioDriver {
public:
    explicit AudioDriver(const char* name) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) previous_ = old, hadPrevious_ = true;
        ::setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (hadPrevious_) ::setenv("SDL_AUDIODRIVER", previous_.c_str(), 1);
        else ::unsetenv("SDL_AUDIODRIVER");
    }

private:
    std::string previous_;
    bool hadPrevious_ = false;
};

TEST(SdlAudioDevice, OpensStereoFloatInSmallBlocksAndStops) {
    AudioDriver driver("dummy");
    std::string reason;
    auto device = SdlAudioDevice::open([](float* out, int frames) { std::fill(out, out + 2 * frames, 0.0f); }, {}, &reason);
    if (!device) GTEST_SKIP() << "SDL has no dummy audio driver here: " << reason;
    EXPECT_TRUE(device->running());
    EXPECT_EQ(device->driver(), "dummy");
    EXPECT_GT(device->rate(), 0);
    EXPECT_GT(device->bufferFrames(), 0);
    EXPECT_LE(device->bufferFrames(), 1024);
    device->stop();
    EXPECT_FALSE(device->running());
    device->stop();  // twice is fine
}

TEST(SdlAudioDevice, NoSoundIsNoDeviceWithAReason) {
    AudioDriver driver("no-such-driver");
    std::string reason;
    auto device = SdlAudioDevice::open([](float*, int) {}, {}, &reason);
    EXPECT_EQ(device, nullptr);
    EXPECT_FALSE(reason.empty());
}

TEST(WorldSound, AttachesTheWorldsMixerToTheCardAndDetachesOnStop) {
    AudioDriver driver("dummy");
    World world;
    AudioSystem& audio = world.system<AudioSystem>();
    app::WorldSound sound(world);
    if (!sound.playing()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    EXPECT_TRUE(audio.deviceAttached());
    EXPECT_GT(audio.deviceRate(), 0);
    sound.stop();
    EXPECT_FALSE(audio.deviceAttached());
}

TEST(WorldSound, AMachineWithoutSoundPlaysSilentlyWithOneLogLine) {
    AudioDriver driver("no-such-driver");
    World world;
    LogCapture log;
    app::WorldSound sound(world);
    EXPECT_FALSE(sound.playing());
    EXPECT_FALSE(world.system<AudioSystem>().deviceAttached());
    EXPECT_EQ(log.count("playing silently"), 1);
    EXPECT_EQ(log.lines().size(), 1u);
    world.step(0.5);  // the audio clock still runs, on virtual time
    EXPECT_NEAR(world.clock().audioTime(), 0.5, 1e-3);
}

}  // namespace
}  // namespace sl::test
