// The audio thread must never allocate: this file counts every operator new of the test program while
// a flag is up, and mixes a busy scene under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "audio_test_support.h"
#include "engine/audio/headless_audio_backend.h"
#include "engine/audio/mixer.h"
#include "tests/support/allocation_count.h"


namespace sl {
namespace {

TEST(MixerAllocation, MixingAndKeepingTimeAllocateNothing) {
    Mixer mixer(48000);
    mixer.setListener(glm::vec3(0), glm::vec3(1, 0, 0));
    std::vector<VoiceId> voices;
    for (int i = 0; i < 40; ++i) {
        VoiceStart s;
        s.clip = i % 2 ? testing::sineClip(300 + i * 10, 22050, 0.05 + i * 0.01) : testing::constantClip(0.01f, 44100, 3000);
        s.params.pitch = 0.5f + 0.05f * float(i);
        s.params.loop = i % 3 == 0;
        s.params.spatialBlend = i % 2 ? 1.0f : 0.0f;
        s.params.position = glm::vec3(float(i), 0, 2);
        s.startTime = i * 0.01;
        voices.push_back(mixer.play(s));
    }
    std::vector<float> out(2 * 1024);
    test::startCountingAllocations();
    for (int block = 0; block < 200; ++block) {
        mixer.mix(out.data(), 1024);
        mixer.advance(777);
        if (block == 50) mixer.pauseAll();
        if (block == 60) mixer.resumeAll();
    }
    EXPECT_EQ(test::stopCountingAllocations(), 0);
    EXPECT_EQ(mixer.droppedRecords(), 0);
}

// A window turns the start records off: then the main thread's side of a sound beginning (play, the
// frame's time keeping, the drain of what began) allocates nothing either, however long the clip's name,
// and every sound is still heard.
TEST(MixerAllocation, WithoutStartRecordsVoicesBeginWithoutAllocatingAndStillPlay) {
    const ClipPtr clip = testing::constantClip(0.25f, 44100, 4410, "a_clip_whose_name_is_longer_than_a_short_string");
    for (const bool record : {true, false}) {
        SCOPED_TRACE(record ? "recording" : "not recording");
        Mixer mixer(44100);
        mixer.setRecordingStarts(record);
        EXPECT_EQ(mixer.recordingStarts(), record);
        std::vector<PlayRecord> began;
        began.reserve(64);
        std::vector<float> out(2 * 512);
        std::vector<VoiceId> voices;
        voices.reserve(16);
        test::startCountingAllocations();
        for (int i = 0; i < 16; ++i) {
            VoiceStart s;
            s.clip = clip;
            s.startTime = i * 0.0005;  // all within the block mixed below
            voices.push_back(mixer.play(s));
        }
        mixer.mix(out.data(), 512);
        mixer.drainStarted(began);
        const int made = test::stopCountingAllocations();
        if (record) {
            EXPECT_GT(made, 0) << "a record names its clip";
            EXPECT_EQ(began.size(), 16u);
        } else {
            EXPECT_EQ(made, 0);
            EXPECT_TRUE(began.empty());
        }
        for (const VoiceId& id : voices) EXPECT_TRUE(mixer.isPlaying(id));
        float peak = 0.0f;
        for (float v : out) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.2f) << "the sounds are mixed either way";
    }
}

}  // namespace
}  // namespace sl
