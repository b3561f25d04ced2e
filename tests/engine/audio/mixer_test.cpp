/*
 * Checks the mixer's arithmetic by playing clips whose samples are known in advance and comparing
 * the output with values worked out by hand. Most tests build a VoiceStart with start(), hand it
 * to play(), pull interleaved stereo through render() and look at single samples, at the voice's
 * handle or at the records from drainStarted(). The mixer's clock moves with the frames mixed or
 * advanced, so a test sets the time by how much it renders, and the order of play, render and
 * parameter calls is part of what it checks. Constant clips show gain, ramps and sines show
 * position and pitch.
 */
#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "audio_test_support.h"

namespace sl {
namespace {

using testing::constantClip;
using testing::sineClip;

constexpr int kRate = 44100;

// Mixes `frames` frames in blocks of `block`, as a device callback would.
std::vector<float> render(Mixer& mixer, int frames, int block = 512) {
    // Two floats a frame, left then right, which is why offsets into this buffer are doubled.
    std::vector<float> out(size_t(frames) * 2);
    for (int done = 0; done < frames;) {
        // The last block may be shorter: 2000 frames in blocks of 512 end with one of 464.
        const int n = std::min(block, frames - done);
        mixer.mix(out.data() + size_t(done) * 2, n);
        done += n;
    }
    return out;
}

// Sets the clip, volume, pitch and loop flag and leaves the rest of VoiceStart at its defaults; a
// test that needs a start time, owner, group or position changes the returned value before play().
VoiceStart start(ClipPtr clip, float volume = 1.0f, float pitch = 1.0f, bool loop = false) {
    VoiceStart s;
    s.clip = std::move(clip);
    s.params.volume = volume;
    s.params.pitch = pitch;
    s.params.loop = loop;
    return s;
}

// Expects a single channel, so that the index is a frame number; in interleaved stereo it would be
// twice that. Returns -1 when all is silent, so a caller must check the result before indexing
// with it.
int firstNonZero(const std::vector<float>& mono) {
    for (size_t i = 0; i < mono.size(); ++i)
        if (mono[i] != 0.0f) return int(i);
    return -1;
}

// --- volume ---------------------------------------------------------------------------------------------

struct VolumeCase {
    float voiceVolume;
    AudioGroup group;
    float effectsVolume;
    float musicVolume;
    float master;
    // Both group volumes are set in each case, though the voice belongs to one group, so a gain
    // taken from the wrong group shows up in this value.
    float expected;  // of a constant 0.8 clip
};

// GoogleTest finds this overload by argument type and prints the case with it when a test fails,
// in place of raw bytes.
void PrintTo(const VolumeCase& c, std::ostream* os) {
    *os << "voice " << c.voiceVolume << (c.group == AudioGroup::Music ? " music " : " effects ") << "fx " << c.effectsVolume
        << " music " << c.musicVolume << " master " << c.master;
}

class MixerVolume : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(MixerVolume, ScalesAKnownWaveformByVoiceGroupAndMaster) {
    const VolumeCase c = GetParam();
    Mixer mixer(kRate);
    mixer.setGroupVolume(AudioGroup::Effects, c.effectsVolume);
    mixer.setGroupVolume(AudioGroup::Music, c.musicVolume);
    mixer.setMasterVolume(c.master);
    VoiceStart s = start(constantClip(0.8f, kRate, 4000), c.voiceVolume);
    s.params.group = c.group;
    mixer.play(s);
    // 2000 frames is half the clip, so the voice cannot end and bring in zeros that would fail the
    // check.
    const std::vector<float> out = render(mixer, 2000);
    for (size_t i = 0; i < out.size(); ++i) ASSERT_NEAR(out[i], c.expected, 1e-6f) << i;
}

INSTANTIATE_TEST_SUITE_P(Gains, MixerVolume,
                         ::testing::Values(VolumeCase{1.0f, AudioGroup::Effects, 1, 1, 1, 0.8f},
                                           VolumeCase{0.5f, AudioGroup::Effects, 1, 1, 1, 0.4f},
                                           VolumeCase{1.0f, AudioGroup::Effects, 0.5f, 1, 0.5f, 0.2f},
                                           VolumeCase{1.0f, AudioGroup::Music, 0.0f, 0.25f, 1, 0.2f},
                                           VolumeCase{0.5f, AudioGroup::Effects, 1, 0.0f, 1, 0.4f},
                                           VolumeCase{2.0f, AudioGroup::Effects, 1, 1, 1, 0.8f}));  // volume clamps at 1

TEST(Mixer, AVolumeChangeGlidesOverOneBlockThenHolds) {
    Mixer mixer(kRate);
    const VoiceId id = mixer.play(start(constantClip(1.0f, kRate, 10000), 1.0f));
    // One block at the old volume first, so that the change has a level to glide from.
    render(mixer, 256, 256);
    VoiceParams quieter;
    quieter.volume = 0.25f;
    mixer.setParams(id, quieter);
    // The block is as long as the render, so this is a single mix() call and holds the whole glide
    // from 1 to 0.25.
    const std::vector<float> glide = testing::channel(render(mixer, 256, 256), 0);
    EXPECT_NEAR(glide.front(), 1.0f, 0.01f);
    for (size_t i = 1; i < glide.size(); ++i) ASSERT_LE(glide[i], glide[i - 1]) << "no step back up";
    EXPECT_NEAR(glide.back(), 0.25f, 0.01f);
    const std::vector<float> held = testing::channel(render(mixer, 256, 256), 0);
    for (float v : held) ASSERT_NEAR(v, 0.25f, 1e-6f);
}

// Four voices of 0.5 add up to 2.0, which must come out as 1.0.
TEST(Mixer, TheSumIsClampedToFullScale) {
    Mixer mixer(kRate);
    for (int i = 0; i < 4; ++i) mixer.play(start(constantClip(0.5f, kRate, 1000)));
    for (float v : render(mixer, 500)) ASSERT_FLOAT_EQ(v, 1.0f);
}

// --- pitch ------------------------------------------------------------------------------------------------

struct PitchCase {
    int clipRate;
    float pitch;
    // Equals kRate / (441 x pitch): 44100 / 441 = 100 samples at pitch 1 and 50 at pitch 2. The
    // clip's own rate drops out, because resampling to the device rate keeps the tone at 441 Hz.
    double expectedPeriod;  // output samples per period of a 441 Hz (at its own rate) sine
};

void PrintTo(const PitchCase& c, std::ostream* os) { *os << "clip rate " << c.clipRate << " pitch " << c.pitch; }

class MixerPitch : public ::testing::TestWithParam<PitchCase> {};

TEST_P(MixerPitch, ResamplesSoThePeriodScalesWithPitchAndRate) {
    const PitchCase c = GetParam();
    Mixer mixer(kRate);
    mixer.play(start(sineClip(441.0, c.clipRate, 2.0), 1.0f, c.pitch, true));
    // Even at pitch 2 these frames use 40000 of the 88200 samples in a 2 s clip at 44100 Hz, so
    // the loop seam stays out of the measured period.
    const std::vector<float> left = testing::channel(render(mixer, 20000), 0);
    EXPECT_NEAR(testing::meanPeriod(left), c.expectedPeriod, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Periods, MixerPitch,
                         ::testing::Values(PitchCase{kRate, 1.0f, 100.0}, PitchCase{kRate, 2.0f, 50.0},
                                           PitchCase{kRate, 0.5f, 200.0}, PitchCase{22050, 1.0f, 100.0},
                                           PitchCase{22050, 2.0f, 50.0}, PitchCase{48000, 1.0f, 100.0}));

TEST(Mixer, PitchTwoEndsAOneShotInHalfItsLength) {
    Mixer mixer(kRate);
    const VoiceId id = mixer.play(start(constantClip(0.5f, kRate, 10000), 1.0f, 2.0f));
    const std::vector<float> left = testing::channel(render(mixer, 10000), 0);
    // 10000 clip samples read two at a time last 5000 output samples, numbers 0 to 4999. The check
    // looks just inside the end and at the first sample after it.
    EXPECT_NE(left[4998], 0.0f);
    EXPECT_EQ(left[5000], 0.0f);
    EXPECT_FALSE(mixer.isPlaying(id));
    // An ended one-shot gives up its handle altogether, unlike a paused voice, which stops playing
    // but still exists.
    EXPECT_FALSE(mixer.exists(id));
}

TEST(Mixer, PitchZeroHoldsTheVoiceSilentAndInPlace) {
    Mixer mixer(kRate);
    VoiceStart s = start(sineClip(441.0, kRate, 1.0), 1.0f, 1.0f);
    const VoiceId id = mixer.play(s);
    render(mixer, 1000);
    // Changes the parameters the voice was started with instead of making new ones, so pitch is
    // the one thing that differs.
    s.params.pitch = 0.0f;
    mixer.setParams(id, s.params);
    const std::vector<float> frozen = render(mixer, 5000);
    for (float v : frozen) ASSERT_EQ(v, 0.0f);
    EXPECT_TRUE(mixer.isPlaying(id));
    // The position stays at the 1000 samples played before the freeze, although the clock has
    // moved on by 5000 more.
    EXPECT_NEAR(mixer.playbackTime(id), 1000.0 / kRate, 1e-9);
}

// --- loops ------------------------------------------------------------------------------------------------

TEST(Mixer, ALoopWrapsWithoutAClickOrAPhaseSlip) {
    // 441 Hz for exactly 1 s is a whole number of periods: looped, it is an endless wave. It starts at
    // its peak (a cosine), so reading past the end as silence instead of wrapping to the first sample
    // would jump. At a pitch that puts the seam between samples, the output must stay on the ideal
    // endless wave: dropping the fractional position at each wrap would slip its phase.
    for (const int clipRate : {kRate, 22050}) {
        Mixer mixer(kRate);
        const float pitch = 1.37f;
        const VoiceId id = mixer.play(start(sineClip(441.0, clipRate, 1.0, 1.0f, "cosine", testing::kPi / 2), 1.0f, pitch, true));
        // Three seconds at pitch 1.37 read about 4.1 s of a 1 s clip, so the seam is crossed four
        // times. Blocks of 333 frames do not divide the second, so the wraps fall at different
        // places within a block.
        const std::vector<float> left = testing::channel(render(mixer, kRate * 3, 333), 0);
        // Two samples of a unit sine that lie w radians apart differ by at most 2 sin(w / 2). Here
        // w / 2 is pi x 441 x 1.37 / 44100, about 0.043, which gives a step of about 0.086.
        const double largestStep = 2.0 * std::sin(testing::kPi * 441.0 * pitch / kRate);
        double worstStep = 0.0, worstError = 0.0;
        for (size_t i = 0; i < left.size(); ++i) {
            if (i > 0) worstStep = std::max(worstStep, double(std::fabs(left[i] - left[i - 1])));
            // The pitch is widened from the same float the mixer was given, so rounding 1.37 to a
            // float does not build up as a phase error over three seconds.
            const double ideal = std::cos(2.0 * testing::kPi * 441.0 * double(pitch) * double(i) / kRate);
            worstError = std::max(worstError, std::fabs(left[i] - ideal));
        }
        EXPECT_LE(worstStep, largestStep * 1.01) << "clip rate " << clipRate;
        // The margin is for interpolating between clip samples. Losing half a sample at one wrap
        // of the 44100 Hz clip would shift the phase by pi / 100, an error of up to 0.03, well
        // over this limit.
        EXPECT_LT(worstError, 0.005) << "clip rate " << clipRate;
        EXPECT_TRUE(mixer.isPlaying(id));
    }
}

// --- scheduled starts -----------------------------------------------------------------------------------

struct ScheduleCase {
    int64_t startSample;
    int block;
};

void PrintTo(const ScheduleCase& c, std::ostream* os) { *os << "sample " << c.startSample << " block " << c.block; }

class MixerSchedule : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(MixerSchedule, TheFirstClipSampleLandsOnTheScheduledOutputSample) {
    const ScheduleCase c = GetParam();
    Mixer mixer(kRate);
    // A ramp, so each output sample shows which clip sample it came from.
    std::vector<float> ramp(64);
    // Counts from 1, so that the first sample is not zero and firstNonZero() can find it.
    // Sixty-fourths are exact in a float.
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i + 1) / 64.0f;
    VoiceStart s = start(std::make_shared<const AudioClip>("ramp", 1, kRate, ramp));
    s.startTime = double(c.startSample) / kRate;
    mixer.play(s);
    const std::vector<float> left = testing::channel(render(mixer, int(c.startSample) + 2000, c.block), 0);
    // Must be an ASSERT: a silent render gives -1, and the lines below rely on the start being
    // where it was asked for.
    ASSERT_EQ(firstNonZero(left), c.startSample);
    EXPECT_FLOAT_EQ(left[size_t(c.startSample)], ramp[0]);
    EXPECT_FLOAT_EQ(left[size_t(c.startSample) + 1], ramp[1]);

    std::vector<PlayRecord> played;
    mixer.drainStarted(played);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].clip, "ramp");
    // The record must give the exact sample within the block, not the start of the block in which
    // the voice began.
    EXPECT_EQ(played[0].startSample, c.startSample);
    EXPECT_DOUBLE_EQ(played[0].startTime, double(c.startSample) / kRate);
}

// Starts at 511, 512 and 513 with blocks of 512 fall on the last sample of one block and the first
// two of the next. Sample 22067 in blocks of 37 lies 15 frames into its block after 596 whole
// ones, and a block of 1 makes every sample a block edge.
INSTANTIATE_TEST_SUITE_P(Samples, MixerSchedule,
                         ::testing::Values(ScheduleCase{0, 512}, ScheduleCase{1, 512}, ScheduleCase{511, 512},
                                           ScheduleCase{512, 512}, ScheduleCase{513, 512}, ScheduleCase{4410, 512},
                                           ScheduleCase{44101, 1024}, ScheduleCase{22050 + 17, 37}, ScheduleCase{999, 1}));

TEST(Mixer, AStartTimeAlreadyPastStartsAtTheNextSample) {
    Mixer mixer(kRate);
    render(mixer, 1000);
    VoiceStart s = start(constantClip(0.5f, kRate, 100));
    s.startTime = 0.001;  // sample 44, long gone
    mixer.play(s);
    const std::vector<float> left = testing::channel(render(mixer, 200), 0);
    // Index 0 here is clock sample 1000, the first one mixed after play(). The clip starts from
    // its beginning; the missed time is not skipped.
    EXPECT_EQ(firstNonZero(left), 0);
}

TEST(Mixer, KeepingTimeOnlyRecordsTheSameStartsAndEndsAsMixing) {
    Mixer mixed(kRate), timed(kRate);
    for (Mixer* m : {&mixed, &timed}) {
        // At 22050 Hz and pitch 1.5 the voice reads 0.75 clip samples per output sample, so 3000
        // samples last 4000. It runs from sample 11025 to 15025, and neither edge falls on a
        // multiple of 700.
        VoiceStart s = start(constantClip(0.5f, 22050, 3000), 0.7f, 1.5f);
        s.startTime = 0.25;
        m->play(s);
        m->play(start(constantClip(0.5f, kRate, 500)));
    }
    std::vector<float> scratch(2 * 700);
    for (int i = 0; i < 30; ++i) {
        mixed.mix(scratch.data(), 700);
        timed.advance(700);
        // Compared after each block, so a voice that ends a block early or late is caught even if
        // the totals agree at the end.
        EXPECT_EQ(mixed.activeVoiceCount(), timed.activeVoiceCount()) << "block " << i;
    }
    std::vector<PlayRecord> a, b;
    mixed.drainStarted(a);
    timed.drainStarted(b);
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].startSample, b[i].startSample);
        EXPECT_FLOAT_EQ(a[i].volume, b[i].volume);
        EXPECT_FLOAT_EQ(a[i].pitch, b[i].pitch);
    }
    // The voice played second began first: here the records follow the order of the starts, not
    // that of the play() calls.
    EXPECT_EQ(b[0].startSample, 0);
    EXPECT_EQ(b[1].startSample, 11025);
    EXPECT_EQ(mixed.clockSamples(), 21000);
    EXPECT_EQ(timed.clockSamples(), 21000);
}

TEST(Mixer, VoicesInHighSlotsKeepTimeAfterTheLowerOnesEnd) {
    // Six short voices, then one long one in the seventh slot; the short ones end first, the long one
    // must still run to its own end, and a voice played after everything ended starts on time.
    Mixer mixer(kRate);
    for (int i = 0; i < 6; ++i) mixer.play(start(constantClip(0.5f, kRate, 100)));
    mixer.play(start(constantClip(0.5f, kRate, 5000)));
    mixer.advance(1000);
    EXPECT_EQ(mixer.activeVoiceCount(), 1);
    // The clock is now at 4999, one sample before the long voice ends; the next advance of 2 takes
    // it to 5001.
    mixer.advance(3999);
    EXPECT_EQ(mixer.activeVoiceCount(), 1);
    mixer.advance(2);
    EXPECT_EQ(mixer.activeVoiceCount(), 0);
    mixer.advance(100);
    VoiceStart late = start(constantClip(0.25f, kRate, 50));
    late.startTime = double(5200) / kRate;
    mixer.play(late);
    std::vector<PlayRecord> records;
    mixer.drainStarted(records);
    // The late voice has been played but has not begun, so there is no record of it yet.
    EXPECT_EQ(records.size(), 7u);
    const std::vector<float> out = render(mixer, 200);
    std::vector<float> left;
    for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
    // The advances so far add up to 1000 + 3999 + 2 + 100 = 5101, so sample 5200 is 99 frames into
    // this render.
    EXPECT_EQ(firstNonZero(left), 5200 - 5101);
    mixer.drainStarted(records);
    // drainStarted() adds to the vector it is given, so the new record joins the seven already
    // there.
    ASSERT_EQ(records.size(), 8u);
    EXPECT_EQ(records.back().startSample, 5200);
}

TEST(Mixer, ADeviceRateChangeKeepsTheClockAndScheduledStartsInSeconds) {
    Mixer mixer(44100);
    render(mixer, 44100);
    VoiceStart s = start(constantClip(0.5f, 48000, 100));
    s.startTime = 1.5;
    mixer.play(s);
    mixer.setDeviceRate(48000);
    EXPECT_DOUBLE_EQ(mixer.clockSeconds(), 1.0);
    const std::vector<float> left = testing::channel(render(mixer, 48000), 0);
    // At 48000 Hz the clock stands at 48000 and 1.5 s is sample 72000, 24000 further on. A start
    // kept as a sample number of the old rate, 66150, would come after 18150 instead.
    EXPECT_EQ(firstNonZero(left), 24000);
}

// --- pause, stop, handles, owners ----------------------------------------------------------------------

TEST(Mixer, PauseAllHoldsEveryVoiceWhileTheClockRunsOnAndResumeContinuesSeamlessly) {
    Mixer reference(kRate), paused(kRate);
    for (Mixer* m : {&reference, &paused}) m->play(start(sineClip(441.0, kRate, 1.0), 0.9f, 1.0f, true));
    render(paused, 1000);
    // The reference is not rendered during the pause, so its loop also waits at sample 1000 and
    // can be compared directly afterwards.
    render(reference, 1000);

    VoiceStart scheduled = start(constantClip(0.25f, kRate, 50000));
    scheduled.startTime = 2000.0 / kRate;  // falls inside the pause
    const VoiceId late = paused.play(scheduled);

    paused.pauseAll();
    EXPECT_TRUE(paused.allPaused());
    const VoiceId during = paused.play(start(constantClip(0.5f, kRate, 100)));
    for (float v : render(paused, 5000)) ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(paused.clockSamples(), 6000) << "the audio clock is real time: it runs on";
    // Pausing everything leaves isPlaying() true for these voices, whereas pausing a single voice
    // by its handle makes it false.
    EXPECT_TRUE(paused.isPlaying(late));
    EXPECT_TRUE(paused.isPlaying(during));

    paused.resumeAll();
    const std::vector<float> after = render(paused, 1000);
    const std::vector<float> expected = render(reference, 1000);
    // The loop carries on from where it was held; the held scheduled voice (0.25) and the voice
    // started during the pause (0.5, 100 samples) join at once.
    for (size_t i = 0; i < after.size(); ++i) {
        // The buffer is interleaved, so i / 2 is the frame number. The extra is 0.75 for the first
        // 100 frames and 0.25 after that.
        const float extra = 0.25f + (i / 2 < 100 ? 0.5f : 0.0f);
        // The loop reaches 0.9, so with the extra voices the sum passes full scale and the
        // expected value needs the mixer's own clamp.
        ASSERT_NEAR(after[i], std::clamp(expected[i] + extra, -1.0f, 1.0f), 1e-6f) << i;
    }
    std::vector<PlayRecord> played;
    paused.drainStarted(played);
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[1].startSample, 6000) << "a start that passed during the pause happens at the resume";
}

TEST(Mixer, PauseAndUnPauseOneVoiceLeaveTheOthersAlone) {
    Mixer mixer(kRate);
    const VoiceId music = mixer.play(start(constantClip(0.5f, kRate, 100000), 1.0f, 1.0f, true));
    const VoiceId effect = mixer.play(start(constantClip(0.25f, kRate, 100000)));
    render(mixer, 1000);
    mixer.pause(music);
    EXPECT_FALSE(mixer.isPlaying(music));
    EXPECT_TRUE(mixer.exists(music));
    // Checked from the first sample on: a pause takes effect at once, with no fade over a block.
    for (float v : render(mixer, 1000)) ASSERT_NEAR(v, 0.25f, 1e-6f);
    EXPECT_NEAR(mixer.playbackTime(music), 1000.0 / kRate, 1e-9);
    mixer.unPause(music);
    EXPECT_TRUE(mixer.isPlaying(music));
    for (float v : render(mixer, 1000)) ASSERT_NEAR(v, 0.75f, 1e-6f);
    mixer.stop(effect);
    EXPECT_FALSE(mixer.exists(effect));
    for (float v : render(mixer, 1000)) ASSERT_NEAR(v, 0.5f, 1e-6f);
}

TEST(Mixer, AHandleToAnEndedVoiceNeverReachesTheVoiceThatReusesItsSlot) {
    Mixer mixer(kRate);
    const VoiceId old = mixer.play(start(constantClip(0.5f, kRate, 10)));
    render(mixer, 64);
    EXPECT_FALSE(mixer.exists(old));
    std::vector<VoiceId> fresh;
    // Filling every slot makes sure that one of the new voices lands in the slot of the ended one,
    // whatever order the mixer hands slots out in.
    for (int i = 0; i < Mixer::kMaxVoices; ++i) fresh.push_back(mixer.play(start(constantClip(0.1f, kRate, 1000))));
    EXPECT_TRUE(std::any_of(fresh.begin(), fresh.end(), [&](VoiceId id) { return id.slot == old.slot; }));
    // Both handles have the same slot number here, so the mixer has to tell them apart by more
    // than the slot.
    EXPECT_FALSE(mixer.isPlaying(old));
    mixer.stop(old);  // must not stop the new voice in that slot
    EXPECT_EQ(mixer.activeVoiceCount(), Mixer::kMaxVoices);
    // With no slot free the new voice is turned away with an invalid handle and counted; no
    // playing voice is cut off to make room.
    EXPECT_FALSE(mixer.play(start(constantClip(0.1f, kRate, 1000))).valid()) << "every voice busy";
    EXPECT_EQ(mixer.refusedVoices(), 1);
}

TEST(Mixer, AnOwnerStopsPausesAndRetunesAllOfItsVoicesOneShotsIncluded) {
    Mixer mixer(kRate);
    VoiceStart main = start(constantClip(0.2f, kRate, 100000), 1.0f);
    main.owner = 7;
    // The copy takes over the clip and owner 7, so owner calls must reach both voices: 0.2 from
    // the main one and 0.2 x 0.5 = 0.1 from the shot.
    VoiceStart shot = main;
    shot.volumeScale = 0.5f;
    VoiceStart other = start(constantClip(0.1f, kRate, 100000));
    other.owner = 8;
    mixer.play(main);
    mixer.play(shot);
    mixer.play(other);
    for (float v : render(mixer, 100)) ASSERT_NEAR(v, 0.2f + 0.1f + 0.1f, 1e-6f);

    VoiceParams halfVolume;
    halfVolume.volume = 0.5f;
    mixer.setOwnerParams(7, halfVolume);
    render(mixer, 512);  // the glide
    // The new volume replaces the old one but is still multiplied by volumeScale: 0.2 x 0.5 = 0.1
    // for the main voice and 0.2 x 0.5 x 0.5 = 0.05 for the shot.
    for (float v : render(mixer, 100)) ASSERT_NEAR(v, 0.1f + 0.05f + 0.1f, 1e-6f) << "the one-shot keeps its own scale";

    mixer.pauseOwner(7);
    for (float v : render(mixer, 100)) ASSERT_NEAR(v, 0.1f, 1e-6f);
    mixer.unPauseOwner(7);
    mixer.stopOwner(7);
    EXPECT_FALSE(mixer.ownerHasVoices(7));
    EXPECT_TRUE(mixer.ownerHasVoices(8));
    for (float v : render(mixer, 100)) ASSERT_NEAR(v, 0.1f, 1e-6f);
}

TEST(Mixer, OwnersWithVoicesNamesEachLiveOwnerOnceInOrderWhereverItsVoicesSit) {
    Mixer mixer(kRate);
    // A negative start time lies before the clock, so by default the voice begins at the next
    // sample.
    const auto voice = [&](uint64_t owner, int frames, double at = -1.0) {
        VoiceStart s = start(constantClip(0.5f, kRate, frames));
        s.owner = owner;
        s.startTime = at;
        return mixer.play(s);
    };
    voice(9, 100);
    voice(0, 5000);                                // nobody's
    const VoiceId paused = voice(4, 5000);
    voice(9, 5000);                                // a second voice of 9
    voice(2, 50, 1.0);                             // not started yet
    const VoiceId stopped = voice(6, 5000);
    for (int i = 0; i < 20; ++i) voice(100, 10);   // short ones below a long voice in a high slot
    voice(30, 5000);
    mixer.pause(paused);
    mixer.stop(stopped);
    mixer.advance(200);  // 9's first voice and the short ones end
    // Starts with an owner that has no voices, to show that the call replaces the contents of the
    // vector and does not add to them.
    std::vector<uint64_t> owners{77};
    mixer.ownersWithVoices(owners);
    // Owner 2 counts though its voice waits for 1.0 s, and 4 though it is paused. Owner 9 has one
    // voice left and is listed once; owner 0 means no owner and is left out.
    EXPECT_EQ(owners, (std::vector<uint64_t>{2, 4, 9, 30}));
    for (uint64_t owner : {2, 4, 9, 30}) EXPECT_TRUE(mixer.ownerHasVoices(owner)) << owner;
    for (uint64_t owner : {6, 100}) EXPECT_FALSE(mixer.ownerHasVoices(owner)) << owner;

    // The owner calls still reach a voice in a high slot once the lower ones have ended.
    mixer.stopOwner(30);
    mixer.ownersWithVoices(owners);
    EXPECT_EQ(owners, (std::vector<uint64_t>{2, 4, 9}));
    // Two more seconds take the clock to sample 88400, past the end of owner 2's voice at 44150. A
    // paused voice does not move with the clock, so owner 4 stays.
    mixer.advance(kRate * 2);
    mixer.ownersWithVoices(owners);
    EXPECT_EQ(owners, (std::vector<uint64_t>{4})) << "only the held voice is left";
}

TEST(Mixer, AMissingOrEmptyClipPlaysNothing) {
    Mixer mixer(kRate);
    // A default VoiceStart has no clip at all, while the next line passes a clip without samples;
    // both must be turned down before they take a slot.
    EXPECT_FALSE(mixer.play(VoiceStart{}).valid());
    EXPECT_FALSE(mixer.play(start(std::make_shared<const AudioClip>("empty", 1, kRate, std::vector<float>{}))).valid());
    EXPECT_EQ(mixer.activeVoiceCount(), 0);
}

// --- 3-D --------------------------------------------------------------------------------------------------

struct SpatialCase {
    // An offset from the listener, not a place in the world; the test adds the listener's own
    // position.
    glm::vec3 position;
    float blend;
    Rolloff rolloff;
    // The left and right outputs expected of a constant 1.0 clip, which makes them the two channel
    // gains themselves.
    float left;
    float right;
};

void PrintTo(const SpatialCase& c, std::ostream* os) {
    *os << "offset (" << c.position.x << ", " << c.position.y << ", " << c.position.z << ") blend " << c.blend
        << (c.rolloff == Rolloff::Linear ? " linear" : " logarithmic");
}

class MixerSpatial : public ::testing::TestWithParam<SpatialCase> {};

TEST_P(MixerSpatial, AttenuatesByDistanceAndPansByDirection) {
    const SpatialCase c = GetParam();
    Mixer mixer(kRate);
    // The listener is away from the origin and its right vector has length 2, so forgetting to
    // subtract the position or to normalise the vector gives wrong gains.
    mixer.setListener(glm::vec3(10, 0, 0), glm::vec3(0, 0, 2));  // right is +z (normalised)
    VoiceStart s = start(constantClip(1.0f, kRate, 1000));
    s.params.spatialBlend = c.blend;
    s.params.position = glm::vec3(10, 0, 0) + c.position;
    s.params.minDistance = 1.0f;
    s.params.maxDistance = 11.0f;
    s.params.rolloff = c.rolloff;
    mixer.play(s);
    const std::vector<float> out = render(mixer, 100);
    // The very first frame must have the final gains: a new voice does not glide into place from
    // some other level.
    EXPECT_NEAR(out[0], c.left, 1e-5f);
    EXPECT_NEAR(out[1], c.right, 1e-5f);
}

// With distances 1 to 11, linear rolloff at 6 gives (11 - 6) / 10 = 0.5, and logarithmic gives 1 /
// distance, so 0.25 at 4 and 1 / 11 from 11 on. Straight ahead both channels get the full gain; a
// sound directly to one side is silent in the other. Distance and pan are blended separately: at
// blend 0.5 the distance gain is halfway from 1 to 0.5, so 0.75, and the left pan is halfway from
// 1 to 0, so 0.5, which makes 0.375.
INSTANTIATE_TEST_SUITE_P(
    Placements, MixerSpatial,
    ::testing::Values(SpatialCase{{6, 0, 0}, 1.0f, Rolloff::Linear, 0.5f, 0.5f},        // ahead, half way
                      SpatialCase{{0.5f, 0, 0}, 1.0f, Rolloff::Linear, 1.0f, 1.0f},     // inside min distance
                      SpatialCase{{20, 0, 0}, 1.0f, Rolloff::Linear, 0.0f, 0.0f},       // beyond max distance
                      SpatialCase{{4, 0, 0}, 1.0f, Rolloff::Logarithmic, 0.25f, 0.25f},
                      SpatialCase{{50, 0, 0}, 1.0f, Rolloff::Logarithmic, 1.0f / 11, 1.0f / 11},  // holds past max
                      SpatialCase{{0, 0, 6}, 1.0f, Rolloff::Linear, 0.0f, 0.5f},        // to the right
                      SpatialCase{{0, 0, -6}, 1.0f, Rolloff::Linear, 0.5f, 0.0f},       // to the left
                      SpatialCase{{0, 0, 6}, 0.0f, Rolloff::Linear, 1.0f, 1.0f},        // 2-D ignores position
                      SpatialCase{{0, 0, 6}, 0.5f, Rolloff::Linear, 0.375f, 0.75f}));   // half blend

}  // namespace
}  // namespace sl
