/*
 * Checks that SoundManager plays, stops, pauses and resumes the right audio sources, takes its
 * volumes from the preference store, and survives a change of scene. Its functions are static and
 * act on the current Instance, so a test first builds a manager and then calls the class. The
 * audio system's record of started clips shows what was played, after the world has been stepped.
 */
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/audio/audio_system.h"
#include "engine/core/preferences.h"
#include "engine/core/world.h"
#include "game/sound_manager.h"

namespace {

using sl::AudioSource;

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("sl_sound_" + std::to_string(::getpid()));
        sl::Preferences::store().open(dir.string());
        world = std::make_unique<sl::World>();
        world->system<sl::AudioSystem>();
    }
    void TearDown() override {
        // Destroys the sources and the manager before the store they were set up with is closed.
        world.reset();
        sl::Preferences::store().close();
        std::filesystem::remove_all(dir);
    }
    AudioSource* source(const char* name, const char* clip) {
        auto* s = world->createObject(name).addComponent<AudioSource>();
        // Without this a source could start by itself, and the play counts would no longer show
        // only what SoundManager started.
        s->playOnAwake = false;
        s->clip = sl::AudioClips::get(clip);
        return s;
    }
    SoundManager* makeManager() {
        sl::GameObject& go = world->createObject("Sound");
        // The sources are assigned while the object is inactive, so the manager finds them when it
        // is enabled. Only three are set; the test of missing sources relies on the others being
        // empty.
        go.setActive(false);
        auto* m = go.addComponent<SoundManager>();
        m->alert = source("Alert", "bolt_reload");
        m->fire = source("Fire", "rifle_shot");
        m->gamePlay = source("Music", "music_gameplay");
        go.setActive(true);
        return m;
    }
    // Advances the world by one frame of a sixtieth of a second.
    void step() { world->step(1.0 / 60); }
    int plays(const char* clip) { return world->system<sl::AudioSystem>().playCount(clip); }

    std::filesystem::path dir;
    std::unique_ptr<sl::World> world;
};

TEST_F(SoundManagerTest, AFreshInstallPlaysEffectsAt08AndMusicAt04) {
    SoundManager* m = makeManager();
    EXPECT_FLOAT_EQ(m->soundVolume, 0.8f);
    EXPECT_FLOAT_EQ(m->musicVolume, 0.4f);  // the component's 0.6 is replaced when enabled
    EXPECT_FLOAT_EQ(sl::Preferences::store().getFloat("Music"), 0.4f);
    SoundManager::PlayFX(SoundManager::FX::Fire);
    EXPECT_FLOAT_EQ(m->fire->volume, 0.8f);
    step();
    EXPECT_EQ(plays("rifle_shot"), 1);
}

TEST_F(SoundManagerTest, OnlyScratchAndAlertCanBeStopped) {
    SoundManager* m = makeManager();
    SoundManager::PlayFX(SoundManager::FX::Alert);
    SoundManager::PlayFX(SoundManager::FX::Fire);
    // The request to stop the shot is ignored, so Fire goes on playing while Alert ends.
    SoundManager::StopFX(SoundManager::FX::Fire);
    SoundManager::StopFX(SoundManager::FX::Alert);
    EXPECT_TRUE(m->fire->isPlaying());
    EXPECT_FALSE(m->alert->isPlaying());
}

TEST_F(SoundManagerTest, MissingSourcesAndAnEmptyHitListPlayNothing) {
    makeManager();
    SoundManager::PlayFX(SoundManager::FX::HeadShot);  // no source set
    SoundManager::PlayFX(SoundManager::FX::HumanHit);  // empty list
    // A number outside the named effects must be ignored as well.
    SoundManager::PlayFX(static_cast<SoundManager::FX>(40));
    SoundManager::SetMusic(SoundManager::Music::MainMenu, SoundManager::MusicState::Play);
    step();
    EXPECT_TRUE(world->system<sl::AudioSystem>().played().empty());
}

TEST_F(SoundManagerTest, PauseThenUnPauseResumesTheMusicWithoutRestart) {
    SoundManager* m = makeManager();
    SoundManager::SetMusic(SoundManager::Music::GamePlay, SoundManager::MusicState::Play);
    // Thirty frames are half a second, so the pause comes in the middle of the music.
    for (int i = 0; i < 30; ++i) step();
    SoundManager::SetMusic(SoundManager::Music::GamePlay, SoundManager::MusicState::Pause);
    EXPECT_FALSE(m->gamePlay->isPlaying());
    SoundManager::SetMusic(SoundManager::Music::GamePlay, SoundManager::MusicState::UnPause);
    step();
    EXPECT_TRUE(m->gamePlay->isPlaying());
    EXPECT_EQ(plays("music_gameplay"), 1);  // resumed, not started again
}

TEST_F(SoundManagerTest, ANewScenesPlayerTakesOverFromADestroyedOne) {
    SoundManager* first = makeManager();
    EXPECT_EQ(SoundManager::Instance.get(), first);
    world->destroy(first->gameObject());
    // The instance is checked after a step has carried out the destruction. It then tests as empty
    // instead of pointing at the destroyed manager.
    step();
    EXPECT_FALSE(SoundManager::Instance);
    SoundManager* second = makeManager();
    EXPECT_EQ(SoundManager::Instance.get(), second);
}

}  // namespace
