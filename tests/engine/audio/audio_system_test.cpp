/*
 * Checks AudioSystem as a whole: its clock, scheduled starts, the record of played sounds, pausing
 * and volumes. Without a device, each world step advances the mixer by that frame's real time;
 * with one attached, the clock moves by what the device asks mix() for, and the world's clock
 * picks this up at its next step. Tests therefore step the world before reading the clock. Peaks
 * can be read after headless rendering is switched on.
 */
#include "engine/audio/audio_system.h"

#include <gtest/gtest.h>

#include <cmath>

#include "audio_test_support.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"

namespace sl {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kRate = AudioSystem::kHeadlessRate;

class AudioWorld : public ::testing::Test {
protected:
    // A 2-D source on its own object, not playing on enable.
    AudioSource& makeSource(const std::string& name, ClipPtr clip) {
        GameObject& object = world.createObject(name);
        object.setActive(false);
        auto* source = object.addComponent<AudioSource>();
        // Set while the object is inactive, since enabling it would otherwise start the clip.
        source->playOnAwake = false;
        source->clip = std::move(clip);
        object.setActive(true);
        return *source;
    }

    World world;
    // Declared after `world`, which it needs for its initialisation. Asking for the system here
    // also creates it before the first step, so its sample count starts with the world's time.
    AudioSystem& audio = world.system<AudioSystem>();
};

TEST_F(AudioWorld, TheAudioClockIsRealTimeAndRunsOnAtTimeScaleZero) {
    world.clock().setTimeScale(0.0);
    world.run(2.0, kFrame);
    EXPECT_EQ(world.clock().time(), 0.0);
    EXPECT_NEAR(world.clock().audioTime(), 2.0, 0.5 / kRate);
    EXPECT_DOUBLE_EQ(world.clock().audioTime(), audio.audioTime());
    // Exact, not near: 120 frames of 1/60 s must add up to two full seconds of samples, with no
    // rounding lost per frame.
    EXPECT_EQ(audio.mixer().clockSamples(), 2 * kRate);
}

TEST_F(AudioWorld, AScheduledSoundStartsOnItsSampleEvenAtTimeScaleZero) {
    AudioSource& shot = makeSource("rifle", testing::constantClip(0.5f, 22050, 2205, "rifle_shot"));
    world.clock().setTimeScale(0.0);
    world.run(0.5, kFrame);
    // The 7 extra samples put the start off a frame boundary, so a start rounded to a frame would
    // be caught.
    const double at = world.clock().audioTime() + 0.3 + 7.0 / kRate;
    shot.playScheduled(at);
    EXPECT_TRUE(shot.isPlaying()) << "a scheduled clip counts as playing before it starts";

    // 0.2 s is short of the 0.3 s wait, so nothing may be on record; the next 0.2 s passes the
    // start.
    world.run(0.2, kFrame);
    EXPECT_TRUE(audio.played().empty());
    world.run(0.2, kFrame);
    ASSERT_EQ(audio.played().size(), 1u);
    const PlayRecord& record = audio.played()[0];
    EXPECT_EQ(record.clip, "rifle_shot");
    // The caller's time is in world audio time, so it is converted to the mixer's own time before
    // rounding to a sample.
    EXPECT_EQ(record.startSample, std::llround(audio.toMixerTime(at) * kRate));
    EXPECT_NEAR(record.startTime, at, 0.5 / kRate);
    EXPECT_EQ(audio.playCount("rifle_shot"), 1);
}

TEST_F(AudioWorld, WithoutRecordingThePlayedListStaysEmptyWhileSoundsStillPlay) {
    AudioSource& shot = makeSource("rifle", testing::constantClip(0.5f, 22050, 22050, "rifle_shot"));
    audio.setHeadlessRendering(true);
    audio.setRecordingPlayed(false);
    EXPECT_FALSE(audio.recordingPlayed());
    shot.play();
    world.run(0.2, kFrame);
    EXPECT_TRUE(shot.isPlaying());
    EXPECT_GT(audio.headless().takePeak(), 0.2f) << "the sound is mixed";
    EXPECT_TRUE(audio.played().empty());

    audio.setRecordingPlayed(true);  // from now on again
    // The first play was not recorded and is not added afterwards, so the count is 1.
    shot.play();
    world.run(0.1, kFrame);
    EXPECT_EQ(audio.playCount("rifle_shot"), 1);
}

TEST_F(AudioWorld, AnAudioSystemMadeLateCarriesTheWorldsAudioTimeOn) {
    World late;
    // This world runs five seconds before it has an audio system; the one made next must take over
    // at 5 s and not restart at zero.
    late.run(5.0, kFrame);
    const double before = late.clock().audioTime();
    AudioSystem& system = late.system<AudioSystem>();
    EXPECT_DOUBLE_EQ(system.audioTime(), before);
    late.step(kFrame);
    EXPECT_NEAR(late.clock().audioTime(), before + kFrame, 1.0 / kRate);
    EXPECT_GT(late.clock().audioTime(), before);
}

TEST_F(AudioWorld, PauseAllHoldsEverySourceWhileTheClockRunsOn) {
    AudioSource& music = makeSource("music", testing::constantClip(0.5f, 22050, 22050 * 4));
    music.loop = true;
    music.play();
    world.run(1.0, kFrame);
    audio.pauseAll();
    const double held = music.time();
    const double clockAtPause = world.clock().audioTime();
    world.run(1.0, kFrame);
    EXPECT_NEAR(music.time(), held, 1e-9);
    EXPECT_NEAR(world.clock().audioTime(), clockAtPause + 1.0, 1e-3);
    // Still playing, unlike after a source's own pause(): pauseAll() holds the sound without
    // changing the source's state.
    EXPECT_TRUE(music.isPlaying());
    audio.resumeAll();
    world.run(0.5, kFrame);
    EXPECT_NEAR(music.time(), held + 0.5, 1e-3);
}

TEST_F(AudioWorld, WithADeviceAttachedTheDeviceDrivesTheClock) {
    world.run(1.0, kFrame);
    const double before = audio.audioTime();
    audio.attachDevice(48000);
    EXPECT_TRUE(audio.deviceAttached());
    EXPECT_EQ(audio.deviceRate(), 48000);
    world.step(kFrame);
    EXPECT_DOUBLE_EQ(world.clock().audioTime(), before) << "frames no longer advance the audio";
    // Room for 480 stereo frames, two floats each. At 48000 Hz they last 0.01 s, which is how far
    // the clock should move.
    std::vector<float> out(2 * 480);
    audio.mix(out.data(), 480);  // what SDL's audio thread does
    world.step(kFrame);
    EXPECT_NEAR(world.clock().audioTime(), before + 0.01, 1e-9);
    audio.detachDevice();
    world.step(kFrame);
    // After detaching, frames drive the clock again from where the device left it: 0.01 s plus one
    // frame.
    EXPECT_NEAR(world.clock().audioTime(), before + 0.01 + kFrame, 1.0 / kRate);
}

TEST_F(AudioWorld, MasterAndGroupVolumesScaleWhatIsHeard) {
    audio.setHeadlessRendering(true);
    AudioSource& music = makeSource("music", testing::constantClip(0.8f, 22050, 22050));
    music.group = AudioGroup::Music;
    music.play();
    audio.setMasterVolume(0.5f);
    audio.setGroupVolume(AudioGroup::Music, 0.5f);
    // Silencing the other group must not touch the music.
    audio.setGroupVolume(AudioGroup::Effects, 0.0f);
    world.step(kFrame);
    // Discards the first frame's peak, so the reading is of a frame with the volumes in force.
    audio.headless().takePeak();
    world.step(kFrame);
    // 0.8 from the clip, times 0.5 master, times 0.5 for the group, is 0.2.
    EXPECT_NEAR(audio.headless().takePeak(), 0.2f, 1e-6f);
}

}  // namespace
}  // namespace sl
