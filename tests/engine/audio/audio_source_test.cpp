/*
 * Exercises AudioSource from its fields and calls through to the mixer's voices. Calls on a source
 * start or stop voices under its owner id, and stepping the world advances the audio clock, so
 * tests alternate calls with short runs and then read the source's time, the mixer's voices or the
 * record of started sounds. Changed fields reach the mixer at the end of a frame, which is why
 * several tests take their readings a frame later. Other tests build sources from document text to
 * check field names, bad values and the order of enabling.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include "audio_test_support.h"
#include "engine/audio/audio_components.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace sl {

// Starts a source that comes later in its document from its own enabled hook, as a scene's sound
// manager starts the music.
class MusicStarter : public Component {
    SL_COMPONENT(MusicStarter, Component)
public:
    Ref<AudioSource> music;

protected:
    void onEnabled() override {
        // In the document test this runs before the source's own enabled hook has, so play() has
        // to work on a source that is active but not yet told so.
        if (music) music->play();
    }
};

// The name given here is the key a document uses, and its value there is an object path such as
// "/Music".
SL_DEFINE_COMPONENT(MusicStarter, Component) { t.field("music", &MusicStarter::music); }

namespace {

constexpr double kFrame = 1.0 / 60.0;

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerAudioComponents();
        // Makes the test's own component type known, so that document text can name it.
        MusicStarter::staticType();
    }

    // A source whose fields are set before it is enabled, as a document would.
    AudioSource& makeSource(ClipPtr clip, bool playOnAwake = false, const std::string& name = "speaker") {
        GameObject& object = world.createObject(name);
        object.setActive(false);
        auto* source = object.addComponent<AudioSource>();
        source->clip = std::move(clip);
        source->playOnAwake = playOnAwake;
        object.setActive(true);
        return *source;
    }
    Mixer& mixer() { return world.system<AudioSystem>().mixer(); }
    const std::vector<PlayRecord>& played() { return world.system<AudioSystem>().played(); }

    World world;
    // 11025 frames at 22050 Hz last 0.5 s.
    ClipPtr halfSecond = testing::constantClip(0.5f, 22050, 11025, "half_second");
};

TEST_F(AudioSourceTest, PlayOnAwakePlaysEachTimeTheSourceIsEnabled) {
    AudioSource& source = makeSource(halfSecond, true);
    EXPECT_TRUE(source.isPlaying());
    // The step lets the mixer start the first sound before the source is disabled, so that both
    // starts are on record.
    world.step(kFrame);
    source.setEnabled(false);
    EXPECT_FALSE(source.isPlaying());
    source.setEnabled(true);
    EXPECT_TRUE(source.isPlaying());
    world.step(kFrame);
    ASSERT_EQ(played().size(), 2u);
    EXPECT_EQ(played()[1].clip, "half_second");
}

TEST_F(AudioSourceTest, ADisabledSourceDoesNothingAndDisablingStopsAll) {
    AudioSource& source = makeSource(halfSecond);
    // Looping keeps the clip from ending by itself, so a missing voice later can come from the
    // disabling alone.
    source.loop = true;
    source.play();
    source.playOneShot(halfSecond);
    EXPECT_TRUE(mixer().ownerHasVoices(source.ownerId()));

    source.setEnabled(false);
    EXPECT_FALSE(mixer().ownerHasVoices(source.ownerId())) << "the clip and its one-shots stop";
    // Capturing starts here, so the count covers the four refused calls below, which must share
    // one log line.
    LogCapture log;
    source.play();
    source.playOneShot(halfSecond);
    source.playScheduled(world.clock().audioTime() + 0.1);
    source.playAfter(0.1);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FALSE(mixer().ownerHasVoices(source.ownerId()));
    EXPECT_EQ(log.count("disabled or its object inactive"), 1) << "one line per source, not per call";

    source.setEnabled(true);
    source.play();
    source.gameObject().setActive(false);
    EXPECT_FALSE(mixer().ownerHasVoices(source.ownerId())) << "deactivating the object stops it too";
    source.play();
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, IsPlayingLastsTheClipsLength) {
    AudioSource& source = makeSource(halfSecond);
    EXPECT_DOUBLE_EQ(source.clipLength(), 0.5);
    source.play();
    // 27 frames reach 0.45 s of the 0.5 s clip; the 6 frames after that go to 0.55 s, past its
    // end, where time() falls back to zero.
    world.run(0.45, kFrame);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.45, 1e-3);
    world.run(0.1, kFrame);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0);
}

TEST_F(AudioSourceTest, PlayRestartsTheClipAndStopAlsoEndsOneShots) {
    // Two seconds long, so the clip is still running when play() restarts it at 0.5 s.
    AudioSource& source = makeSource(testing::constantClip(0.5f, 22050, 22050 * 2));
    source.play();
    world.run(0.5, kFrame);
    EXPECT_NEAR(source.time(), 0.5, 1e-3);
    source.playOneShot(halfSecond, 0.5f);
    source.play();
    EXPECT_EQ(source.time(), 0.0);
    world.step(kFrame);
    // The three starts are the first play, the one-shot and the restart, so index 1 is the
    // one-shot.
    EXPECT_EQ(played().size(), 3u);
    EXPECT_FLOAT_EQ(played()[1].volume, 0.5f) << "the one-shot's own volume scale";
    source.stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FALSE(mixer().ownerHasVoices(source.ownerId()));
}

TEST_F(AudioSourceTest, PauseHoldsTheClipUntilUnPause) {
    AudioSource& source = makeSource(testing::constantClip(0.5f, 22050, 22050 * 2));
    source.play();
    world.run(0.5, kFrame);
    source.pause();
    EXPECT_FALSE(source.isPlaying());
    // Half a second passes while paused, yet the position must stay at 0.5 s. The 0.25 s after
    // unPause() then brings it to 0.75 s, with no jump over the pause.
    world.run(0.5, kFrame);
    EXPECT_NEAR(source.time(), 0.5, 1e-3);
    source.unPause();
    EXPECT_TRUE(source.isPlaying());
    world.run(0.25, kFrame);
    EXPECT_NEAR(source.time(), 0.75, 1e-3);
}

TEST_F(AudioSourceTest, FieldsWrittenDuringAFrameReachTheClipAndItsOneShots) {
    // Bullet time: the game lowers the pitch of a source while its sounds play.
    AudioSource& source = makeSource(testing::constantClip(0.5f, 22050, 22050 * 4));
    // The loop keeps the source's own voice alive to the end of the test, so the voice counts
    // below are one for the clip plus one for a running one-shot.
    source.loop = true;
    source.play();
    source.playOneShot(testing::constantClip(0.5f, 22050, 22050, "one_second"));
    world.step(kFrame);
    source.pitch = 0.5f;
    world.step(kFrame);  // the new pitch reaches the mixer at the end of this frame
    // Read after the frame that passes the pitch on, so that the whole second measured next runs
    // at 0.5 and moves the clip by 0.5 s.
    const double clipAt = source.time();
    world.run(1.0, kFrame);
    EXPECT_NEAR(source.time() - clipAt, 0.5, 1e-3);
    // The one-second one-shot has played 2 frames at pitch 1 and 1 s at pitch 0.5: 0.53 s of it.
    EXPECT_EQ(mixer().activeVoiceCount(), 2) << "the one-shot, slowed down too, still plays";
    world.run(1.0, kFrame);
    EXPECT_EQ(mixer().activeVoiceCount(), 1) << "...and is over after 1.03 s of it";

    // A one-shot never takes the source's loop: 0.1 s at pitch 0.5 is over after 0.2 s.
    source.playOneShot(testing::constantClip(0.5f, 22050, 2205, "tenth"));
    world.run(0.25, kFrame);
    // Had the one-shot taken over the loop flag, it would still be sounding and the count would be
    // 2.
    EXPECT_EQ(mixer().activeVoiceCount(), 1);
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioSourceTest, ASourceSilentForAWhileStillRetunesTheSoundItStartsAtTheEndOfThatFrame) {
    AudioSource& source = makeSource(nullptr);
    // The long silence matters: a source that sends nothing while idle must still notice that its
    // pitch changed after the one-shot began.
    world.run(0.5, kFrame);  // nothing plays: no settings go to the mixer
    // In one frame: slowed down for a one-shot, then back to normal before the frame ends.
    source.pitch = 0.5f;
    source.playOneShot(testing::constantClip(0.5f, 22050, 22050, "one_second"));
    source.pitch = 1.0f;
    // Sends the pitch of 1 on. The next 0.95 s bring the one-second sound to about 0.97 s, still
    // playing, and 0.1 s more takes it past its end. Left at pitch 0.5 it would be little more
    // than half way.
    world.step(kFrame);
    world.run(0.95, kFrame);
    EXPECT_TRUE(mixer().ownerHasVoices(source.ownerId()));
    world.run(0.1, kFrame);
    EXPECT_FALSE(mixer().ownerHasVoices(source.ownerId())) << "played at pitch 1 from the end of its first frame";
}

TEST_F(AudioSourceTest, ThreeDSourcesAreHeardFromTheListener) {
    AudioSystem& audio = world.system<AudioSystem>();
    // Makes the frames mix real samples without a device; the peak and the last block read below
    // come from that.
    audio.setHeadlessRendering(true);
    GameObject& camera = world.createObject("camera");
    camera.addComponent<AudioListener>();
    AudioSource& source = makeSource(testing::constantClip(1.0f, 22050, 22050 * 10));
    source.spatialBlend = 1.0f;
    source.rolloff = Rolloff::Linear;
    source.minDistance = 1.0f;
    source.maxDistance = 11.0f;
    // Linear rolloff from 1 to 11 gives (11 - 6) / (11 - 1) = 0.5 at distance 6, and the clip's
    // samples are 1.0, so the expected peak is 0.5.
    source.transform().setPosition(glm::vec3(0, 0, 6));  // straight ahead, half way
    source.play();
    world.run(0.1, kFrame);
    // Drops the peak gathered so far, so that the next reading covers one frame alone.
    audio.headless().takePeak();
    world.step(kFrame);
    EXPECT_NEAR(audio.headless().takePeak(), 0.5f, 1e-4f);

    // The listener walks up to the source and turns its right side to it: full gain, right only.
    camera.transform().setPosition(glm::vec3(0, 0, 5.5f));
    // The distance is now 0.5, nearer than minDistance, so the gain no longer rises above 1.
    camera.transform().setEulerAngles(glm::vec3(0, -90, 0));
    // A few frames let the mixer settle on the new gains before its last block is read.
    world.run(0.1, kFrame);
    ASSERT_NEAR(camera.transform().right().z, 1.0f, 1e-5f) << "yaw -90 turns the right side to +z";
    const auto block = audio.headless().lastBlock();
    ASSERT_FALSE(block.empty());
    // The block is interleaved stereo, so its last two samples are the left and right of the
    // newest frame.
    EXPECT_NEAR(block[block.size() - 2], 0.0f, 1e-4f);  // left
    EXPECT_NEAR(block[block.size() - 1], 1.0f, 1e-4f);  // right
}

TEST_F(AudioSourceTest, DocumentFieldsAreBoundByName) {
    // Created before the document is built, because the missing clip is reported during the build.
    LogCapture log;
    ASSERT_TRUE(world.buildFromDocumentText(R"({"objects": [
        {"name": "Gun", "components": [{"type": "AudioSource", "clip": "rifle_shot", "volume": 0.9, "pitch": 0.97,
          "loop": false, "playOnAwake": false, "mute": true, "pan": -0.5, "spatialBlend": 1, "minDistance": 2,
          "maxDistance": 10, "rolloff": "linear", "group": "effects"}]},
        {"name": "Music", "components": [{"type": "AudioSource", "clip": "music_menu", "loop": true,
          "playOnAwake": false, "group": "music", "rolloff": 0}]},
        {"name": "Broken", "components": [{"type": "AudioSource", "clip": "no_such_clip", "playOnAwake": false}]},
        {"name": "Camera", "components": [{"type": "AudioListener"}]}
    ]})", "audio_fields"));
    auto* gun = world.find("Gun")->getComponent<AudioSource>();
    ASSERT_NE(gun->clip, nullptr);
    EXPECT_EQ(gun->clip->name(), "rifle_shot");
    EXPECT_FLOAT_EQ(gun->volume, 0.9f);
    EXPECT_FLOAT_EQ(gun->pitch, 0.97f);
    EXPECT_FALSE(gun->loop);
    EXPECT_FALSE(gun->playOnAwake);
    EXPECT_TRUE(gun->mute);
    EXPECT_FLOAT_EQ(gun->pan, -0.5f);
    EXPECT_FLOAT_EQ(gun->spatialBlend, 1.0f);
    EXPECT_FLOAT_EQ(gun->minDistance, 2.0f);
    EXPECT_FLOAT_EQ(gun->maxDistance, 10.0f);
    EXPECT_EQ(gun->rolloff, Rolloff::Linear);
    auto* music = world.find("Music")->getComponent<AudioSource>();
    EXPECT_EQ(music->group, AudioGroup::Music);
    // The document gives 0 here and "linear" for the gun: rolloff is accepted as a number or as a
    // name.
    EXPECT_EQ(music->rolloff, Rolloff::Logarithmic);
    EXPECT_TRUE(music->loop);
    // A clip that cannot be found leaves the field null and logs one line, but the rest of the
    // document is still built.
    EXPECT_EQ(world.find("Broken")->getComponent<AudioSource>()->clip, nullptr);
    EXPECT_EQ(log.count("'no_such_clip' not found"), 1);
    EXPECT_NE(world.find("Camera")->getComponent<AudioListener>(), nullptr);
    EXPECT_EQ(world.find("Music")->sendMessage("play"), 1) << "methods by name, for bound events";
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(AudioSourceTest, AnUnknownRolloffFailsTheDocumentWithItsReason) {
    LogCapture log;
    // Unlike a missing clip, an unknown rolloff name makes the whole build fail, and the log must
    // list the accepted names.
    EXPECT_FALSE(world.buildFromDocumentText(
        R"({"objects": [{"name": "Gun", "components": [{"type": "AudioSource", "rolloff": "loud"}]}]})", "bad_rolloff"));
    EXPECT_TRUE(log.contains("\"logarithmic\" or \"linear\"")) << (log.lines().empty() ? "" : log.lines()[0]);
}

TEST_F(AudioSourceTest, AnEarlierObjectCanStartASourceBeforeItsOwnEnabledHook) {
    // Manager stands first on purpose: its enabled hook runs while Music has not had its own. The
    // reference to the later object must already be resolved by then, and playOnAwake is false so
    // that nothing else can start the clip.
    ASSERT_TRUE(world.buildFromDocumentText(R"({"objects": [
        {"name": "Manager", "components": [{"type": "MusicStarter", "music": "/Music"}]},
        {"name": "Music", "components": [{"type": "AudioSource", "clip": "music_menu", "loop": true, "playOnAwake": false}]}
    ]})", "starter"));
    EXPECT_TRUE(world.find("Music")->getComponent<AudioSource>()->isPlaying());
}

TEST_F(AudioSourceTest, ACopyHasItsOwnVoicesAndDestroyStopsEverything) {
    AudioSource& original = makeSource(halfSecond);
    // The copy shares the clip itself, but needs an owner id of its own: voices are stopped by
    // owner, so with a shared id stopping the original would silence the copy.
    GameObject* copy = world.instantiate(original.gameObject());
    ASSERT_NE(copy, nullptr);
    auto* copied = copy->getComponent<AudioSource>();
    EXPECT_EQ(copied->clip, halfSecond);
    EXPECT_NE(copied->ownerId(), original.ownerId());
    copied->play();
    copied->playOneShot(halfSecond);
    original.play();
    original.stop();
    EXPECT_TRUE(copied->isPlaying());
    // Saved now because `copied` may not be used once its object is destroyed.
    const uint64_t copyOwner = copied->ownerId();
    world.destroy(*copy);
    // The step carries the destruction through. The original was stopped earlier, so no voice at
    // all may remain.
    world.step(kFrame);
    EXPECT_FALSE(mixer().ownerHasVoices(copyOwner));
    EXPECT_EQ(mixer().activeVoiceCount(), 0);
}

TEST_F(AudioSourceTest, AMissingClipIsASilentNoOp) {
    AudioSource& source = makeSource(nullptr);
    LogCapture log;
    source.play();
    source.playOneShot(nullptr);
    source.playScheduled(1.0);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.clipLength(), 0.0);
    // A source without a clip is a normal state and stays quiet in the log, unlike a call on a
    // disabled source.
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace sl
