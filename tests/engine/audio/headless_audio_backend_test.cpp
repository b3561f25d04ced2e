/*
 * Checks a backend that drives a Mixer without a sound device: advance() turns a span of seconds
 * into samples and moves the mixer's clock by them. By default it keeps time without mixing; with
 * setRendering(true) it also mixes into a buffer that lastBlock() and takePeak() expose. Tests
 * play voices on the mixer directly, and the backend collects the records of those that began.
 */
#include "engine/audio/headless_audio_backend.h"

#include <gtest/gtest.h>

#include "audio_test_support.h"

namespace sl {
namespace {

using testing::constantClip;

class HeadlessAudio : public ::testing::Test {
protected:
    Mixer mixer{22050};
    // Declared after the mixer it is built from, because members are constructed in this order and
    // destroyed in reverse.
    HeadlessAudioBackend backend{mixer};
};

TEST_F(HeadlessAudio, FramesOfASixtiethOfASecondNeverDrift) {
    // 367.5 samples a frame: rounding each frame on its own would gain or lose half a sample a frame.
    for (int frame = 0; frame < 60 * 100; ++frame) backend.advance(1.0 / 60.0);
    EXPECT_EQ(mixer.clockSamples(), 22050 * 100);
    EXPECT_NEAR(mixer.clockSeconds(), 100.0, 1e-12);
}

TEST_F(HeadlessAudio, RecordsWhatPlayedWithItsStartOnTheAudioClock) {
    backend.advance(0.5);
    VoiceStart shot;
    shot.clip = constantClip(0.5f, 22050, 2205, "rifle_shot");
    shot.params.volume = 0.9f;
    shot.params.pitch = 0.97f;
    shot.startTime = 0.6;
    mixer.play(shot);
    VoiceStart click;
    click.clip = constantClip(0.5f, 22050, 100, "button_click");
    mixer.play(click);

    // The clock goes from sample 11025 to about 11392, short of the shot's sample 13230 (0.6 s),
    // so just the click has begun.
    backend.advance(1.0 / 60.0);
    ASSERT_EQ(backend.played().size(), 1u);
    EXPECT_EQ(backend.played()[0].clip, "button_click");
    EXPECT_DOUBLE_EQ(backend.played()[0].startTime, 0.5);

    for (int i = 0; i < 10; ++i) backend.advance(1.0 / 60.0);
    ASSERT_EQ(backend.played().size(), 2u);
    const PlayRecord& record = backend.played()[1];
    EXPECT_EQ(record.clip, "rifle_shot");
    EXPECT_EQ(record.startSample, 13230);
    EXPECT_DOUBLE_EQ(record.startTime, 0.6);
    EXPECT_FLOAT_EQ(record.volume, 0.9f);
    EXPECT_FLOAT_EQ(record.pitch, 0.97f);
    EXPECT_EQ(backend.playCount("rifle_shot"), 1);
    EXPECT_EQ(backend.playCount("explosion"), 0);
}

TEST_F(HeadlessAudio, VoicesEndOnTimeWithoutMixing) {
    VoiceStart s;
    s.clip = constantClip(0.5f, 22050, 22050);  // 1 s
    const VoiceId id = mixer.play(s);
    backend.advance(0.99);
    EXPECT_TRUE(mixer.isPlaying(id));
    // 0.99 s was about 21829 of the clip's 22050 samples; this step carries the clock past its
    // end.
    backend.advance(0.02);
    EXPECT_FALSE(mixer.isPlaying(id));
    EXPECT_FALSE(backend.rendering());
    EXPECT_TRUE(backend.lastBlock().empty());
}

TEST_F(HeadlessAudio, RenderingModeMixesIntoItsScratchBuffer) {
    backend.setRendering(true);
    VoiceStart s;
    s.clip = constantClip(0.5f, 22050, 22050);
    s.params.volume = 0.5f;
    mixer.play(s);
    backend.advance(1.0 / 60.0);
    EXPECT_FLOAT_EQ(backend.takePeak(), 0.25f);
    ASSERT_FALSE(backend.lastBlock().empty());
    EXPECT_FLOAT_EQ(backend.lastBlock()[0], 0.25f);
    // Taking the peak resets it, so a second read with no mixing in between gives zero.
    EXPECT_EQ(backend.takePeak(), 0.0f);
}

TEST_F(HeadlessAudio, IgnoresNonsenseSpans) {
    backend.advance(-1.0);
    backend.advance(0.0);
    // A NaN fails every ordering comparison, so a check for zero or less would not catch it.
    backend.advance(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(mixer.clockSamples(), 0);
}

}  // namespace
}  // namespace sl
