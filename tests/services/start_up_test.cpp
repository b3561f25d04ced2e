// The start-up chain over a table of services settings: each launch leaves the splash exactly once, within
// the watchdog's limit, with the right remote values.
#include "services_fixture.h"

#include "sdk/service_dispatcher.h"
#include "sdk/consent.h"
#include "sdk/service_dialog.h"
#include "sdk/service_journal.h"

namespace sl::test {
namespace {

// One row of the table: the settings document fed to the simulated services and what must hold
// once the splash is gone. The name becomes part of the test's name, so it must stay unique after
// its punctuation is replaced.
struct StartUpCase {
    const char* name;
    const char* document;
    int adTimerInter;     // after start-up
    // Not simply the opposite of watchdog: with dependencies missing both are false, as the splash
    // is left without the watchdog although Firebase stays unusable.
    bool ready;           // events and getters usable
    bool watchdog;        // the watchdog had to leave the splash
    const char* journal;  // a journal entry expected, or ""
};

// Rows that offer 44 but expect 30 prove that a server value is not taken over when a step fails.
// With the fetch failing, for example, adTimerInter must still be 30 at the end. Rows that offer
// no value expect 30 whatever happens.
const StartUpCase kCases[] = {
    {"consent not required", R"({"remoteConfig": {"values": {"SDK_adTimerInter": 44}}})", 44, true, false, ""},
    {"consent required and accepted",
     R"({"consent": {"required": true, "answer": "accept"}, "remoteConfig": {"values": {"SDK_adTimerInter": 44}}})",
     44, true, false, "consentForm accept"},
    {"consent required and declined", R"({"consent": {"required": true, "answer": "decline"}})", 30, true, false,
     "consentForm decline"},
    {"consent update failing", R"({"consent": {"update": {"fails": true, "message": "no network"}}})", 30, true,
     false, ""},
    {"consent form failing to load", R"({"consent": {"required": true, "load": {"fails": true}}})", 30, true, false, ""},
    {"consent never answering", R"({"consent": {"update": {"answers": false}}})", 30, false, true, ""},
    {"dependencies missing",
     R"({"remoteConfig": {"dependencies": {"fails": true, "status": "UnavailableMissing"}, "values": {"SDK_adTimerInter": 44}}})",
     30, false, false, ""},
    {"fetch failing", R"({"remoteConfig": {"fetch": {"fails": true}, "values": {"SDK_adTimerInter": 44}}})", 30, true,
     false, ""},
    {"fetch cancelled", R"({"remoteConfig": {"fetch": {"cancelled": true}, "values": {"SDK_adTimerInter": 44}}})", 30,
     true, false, ""},
    {"activation failing", R"({"remoteConfig": {"activate": {"fails": true}, "values": {"SDK_adTimerInter": 44}}})",
     30, true, false, ""},
    {"setting the defaults never answering", R"({"remoteConfig": {"setDefaults": {"answers": false}}})", 30, false,
     true, ""},
    {"call-backs on worker threads",
     R"({"callbackThread": "worker", "consent": {"required": true}, "remoteConfig": {"values": {"SDK_adTimerInter": 44}}})",
     44, true, false, "consentForm accept"},
    {"slow services", R"({"consent": {"update": {"latency": 3}}, "remoteConfig": {"fetch": {"latency": 5}}})", 30, true,
     false, ""},
};

// GoogleTest finds this overload by the argument's type and prints the row's name in failure
// messages; without it the struct would be shown as raw bytes.
void PrintTo(const StartUpCase& c, std::ostream* os) { *os << c.name; }

class StartUp : public ServicesFixture, public ::testing::WithParamInterface<StartUpCase> {};

// Loads the real splash scene instead of calling makeHub, so the hub under test is the one the
// scene brings with it.
TEST_P(StartUp, LeavesTheSplashExactlyOnceWithinTheLimit) {
    const StartUpCase& c = GetParam();
    useDocument(c.document);
    sdk::ServicesSettings::use(settings);
    world = std::make_unique<World>();
    ASSERT_TRUE(world->loadSceneNow("SplashScene"));
    hub = CSUtility::Instance();
    ASSERT_NE(hub, nullptr);
    int loadingScenes = 0;
    // Subscribed after the splash has loaded, so just the scenes that follow are seen.
    const auto token = world->sceneLoaded.subscribe([&](const std::string& name) {
        if (name == "LoadingScene") ++loadingScenes;
    });
    const double start = world->clock().realtime();
    double leftAt = -1;
    // Runs all 1800 frames, 30 simulated seconds, even after the splash is left: stopping at the
    // first change would miss a second load of LoadingScene.
    for (int i = 0; i < 60 * 30; ++i) {
        world->step(1.0 / 60);
        if (leftAt < 0 && world->activeSceneName() != "SplashScene") leftAt = world->clock().realtime() - start;
    }
    // The handler holds a reference to the local counter, while the world lives on until TearDown,
    // so it is removed before the test body ends.
    world->sceneLoaded.unsubscribe(token);
    EXPECT_EQ(loadingScenes, 1);
    EXPECT_EQ(openAds().sceneLoadsRequested(), 1);
    // Still -1 if the splash was never left, which would pass the upper limit below; this check
    // has to come first.
    ASSERT_GE(leftAt, 0);
    // The 0.1 s of slack is six frames of 1/60 s.
    EXPECT_LE(leftAt, CSOpenAds::kStartUpWatchdogSeconds + 0.1);
    EXPECT_EQ(openAds().watchdogFired(), c.watchdog);
    EXPECT_EQ(hub->adTimerInter, c.adTimerInter);
    EXPECT_EQ(CSFirebase::Instance().canUseFirebase(), c.ready);
    // An empty string means that the row expects no particular entry, and the search is skipped.
    if (*c.journal) {
        bool found = false;
        for (const auto& e : sdk::ServiceJournal::entries()) found = found || e.what == c.journal;
        EXPECT_TRUE(found) << c.journal;
    }
    // Guards the worker row against passing on main-thread answers: at least one must really have
    // come from a worker.
    if (std::string(c.document).find("worker") != std::string::npos) {
        EXPECT_GT(sdk::ServiceDispatcher::of(*world).workerAnswers(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, StartUp, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string n = info.param.name;
    // GoogleTest accepts only letters, digits and underscores here, so "call-backs on worker
    // threads" becomes "call_backs_on_worker_threads".
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

// Without app-open ads the splash is left in the frame after the start-up flag.
TEST_F(ServicesFixture, WithOpenAdsOffTheMenuLoadsTheFrameAfterTheFlag) {
    // Server values go into the fixture's own settings first and count only once use() is called,
    // so both come before it.
    setServerValue("SDKEnableOpenAds", "false");
    setServerValue("SDKEnableLogs", "true");
    sdk::ServicesSettings::use(settings);
    world = std::make_unique<World>();
    ASSERT_TRUE(world->loadSceneNow("SplashScene"));
    hub = CSUtility::Instance();
    hub->EnableLogs = true;
    // Gives up after 20 simulated seconds, so a flag that never comes shows as a failed
    // expectation and not as a hang.
    runUntil([&] { return openAds().startUpStepRan(); });
    EXPECT_TRUE(log->contains("CustomUtilitiesSettings: Open Ads are disabled. Cannot Show."));
    // Two frames: 2.0 / 60 * 60 + 0.5 is cut down to 2.
    run(2.0 / 60);
    EXPECT_EQ(world->activeSceneName(), "LoadingScene");
}

// The same settings give the same start-up, frame for frame, on the main thread or on workers.
TEST_F(ServicesFixture, WorkerAnswersAreConsumedInTheSameFramesAsMainThreadOnes) {
    // Plays one launch in a new world and returns the frame in which the splash was left. The
    // hub's static state is reset first so that the second launch starts like the first.
    auto leaveFrame = [&](const char* document) {
        CSUtility::resetForTests();
        useDocument(document);
        sdk::ServicesSettings::use(settings);
        world = std::make_unique<World>();
        EXPECT_TRUE(world->loadSceneNow("SplashScene"));
        hub = CSUtility::Instance();
        runUntil([&] { return world->activeSceneName() != "SplashScene"; });
        return world->clock().frameCount();
    };
    const uint64_t main = leaveFrame(R"({"consent": {"required": true}})");
    const uint64_t worker = leaveFrame(R"({"callbackThread": "worker", "consent": {"required": true}})");
    EXPECT_EQ(main, worker);
}

// A level opened directly (the runner's --level) has the chain finished first: its events are recorded.
TEST_F(ServicesFixture, FinishingTheStartUpBeforeALevelMakesEventsCount) {
    makeHub();
    // The test steps no frames itself, so the chain has to be complete when this call returns.
    CSUtility::finishStartUp(*world);
    EXPECT_TRUE(hub->startUpFinished());
    EXPECT_EQ(world->activeSceneName(), "");  // nothing was loaded: there was no splash to leave
    hub->logSimpleEvent("User_Started_1");
    // Compares the whole list, so an event recorded by the start-up itself or a doubled one would
    // fail too.
    EXPECT_EQ(AnalyticsLog::events(), (std::vector<std::string>{"User_Started_1"}));
}

}  // namespace
}  // namespace sl::test

namespace sl::test {
namespace {

// In the window the consent form is a dialog the player answers: the watchdog waits for the answer.
TEST_F(ServicesFixture, InTheWindowTheConsentDialogHoldsTheSplashUntilAnswered) {
    settings.consent.required = true;
    sdk::ServicesSettings::use(settings);
    // Applies to the whole process, not to this world, so it is switched on before the scene loads
    // and off again below for the tests that follow.
    sdk::ServiceDialogs::setInteractive(true);
    world = std::make_unique<World>();
    ASSERT_TRUE(world->loadSceneNow("SplashScene"));
    hub = CSUtility::Instance();
    // Five seconds past the limit, when a watchdog that ignored the open dialog would already have
    // left the splash.
    run(CSOpenAds::kStartUpWatchdogSeconds + 5);
    EXPECT_EQ(world->activeSceneName(), "SplashScene");
    auto* dialog = world->findObjectOfType<sdk::ServiceDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->choose(1);  // "Do not consent"
    runUntil([&] { return world->activeSceneName() != "SplashScene"; });
    sdk::ServiceDialogs::setInteractive(false);
    EXPECT_EQ(world->activeSceneName(), "LoadingScene");
    bool declined = false;
    for (const auto& e : sdk::ServiceJournal::entries()) declined = declined || e.what == "consentForm decline";
    EXPECT_TRUE(declined);
    // Declining consent does not block Firebase, in agreement with the declined row of the table.
    EXPECT_TRUE(CSFirebase::Instance().canUseFirebase());
}

}  // namespace
}  // namespace sl::test
