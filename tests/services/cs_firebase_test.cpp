// Remote configuration and analytics: the chain from the dependency check to the applied values, the
// gates of events and getters, the checks of remote numbers.
#include "services_fixture.h"

#include "sdk/remote_config.h"

namespace sl::test {
namespace {

// Drives the hub's start-up chain against scripted remote-configuration settings and checks which
// values reach the hub. A test puts its server values or failures into the settings, calls
// makeHub, then runs frames until startUpFinished or canUseFirebase holds; before that point
// getters and events have nothing to work with. Hub fields changed right after makeHub are in
// place before the chain runs and act as the editor's values. The two cache tests launch twice:
// CSUtility::resetForTests drops the hub while the preferences stay, and these carry the cached
// fetch over.
class RemoteConfiguration : public ServicesFixture {};

// A failed fetch is not a failed readiness: canUseFirebase still turns true, and the attempt
// counts as one server fetch although nothing came back.
TEST_F(RemoteConfiguration, WithNoNetworkTheFetchFaultsTheDefaultsApplyAndStartUpRunsOn) {
    settings.remoteConfig.fetch.fails = true;
    settings.remoteConfig.fetch.message = "network unreachable";
    setServerValue("SDK_adTimerInter", "45");  // never reached
    setServerValue("SDKEnableOpenAds", "false");
    makeHub();
    // Set before any frame runs. The defaults are built from this field, so 30 must come out
    // again, while 45 would mean that a server value got through.
    hub->adTimerInter = 30;
    runUntil([&] { return hub->startUpFinished(); });
    ASSERT_TRUE(openAds().startUpStepRan());
    EXPECT_EQ(hub->adTimerInter, 30);
    EXPECT_TRUE(hub->EnableOpenAds);
    EXPECT_EQ(hub->UserReviewLevelNo, 5);
    EXPECT_EQ(openAds().maxWaitToShowOpenAd, 7.f);
    EXPECT_TRUE(CSFirebase::Instance().canUseFirebase());
    EXPECT_EQ(sdk::RemoteConfig::serverFetches(), 1);
}

TEST_F(RemoteConfiguration, ARemoteTimerOfZeroLetsEveryInterstitialPassTheTimer) {
    setServerValue("SDK_adTimerInter", "0");
    makeHub();
    runUntil([&] { return hub->startUpFinished(); });
    ASSERT_EQ(hub->adTimerInter, 0);
    EXPECT_TRUE(hub->canShowInterBecauseOfTimeCheck());
    // Makes this moment the last showing. The timer rule is a strict comparison, so with 0 seconds
    // gone even a timer of 0 refuses (0 > 0 is false) until the clock has moved.
    hub->markAdShown();
    run(1.0 / 60);  // one frame later: more than 0 seconds
    EXPECT_TRUE(hub->canShowInterBecauseOfTimeCheck());
}

TEST_F(RemoteConfiguration, AfterTheFetchTheFirstInterstitialPassesTheTimerAtOnce) {
    setServerValue("SDK_adTimerInter", "40");
    makeHub();
    runUntil([&] { return hub->startUpFinished(); });
    EXPECT_EQ(hub->adTimerInter, 40);
    // No waiting for the 40 s is needed here: the finished fetch has moved the last-shown time
    // back, so the first request is not held up by the timer.
    EXPECT_TRUE(hub->canShowInterBecauseOfTimeCheck());
    hub->markAdShown();
    run(40);
    EXPECT_FALSE(hub->canShowInterBecauseOfTimeCheck());  // exactly 40 s is not more than 40
    run(0.1);
    EXPECT_TRUE(hub->canShowInterBecauseOfTimeCheck());
}

TEST_F(RemoteConfiguration, AReviewLevelAbsentOnTheServerReadsFiveNotTheEditorValue) {
    settings.remoteConfig.values.erase("UserReviewLevelNo");
    makeHub();
    // The hub's own 8 loses to 5 because buildDefaults puts a fixed 5 under this key whatever the
    // field holds. The key is erased from the server above so that no fetched value can hide this.
    hub->UserReviewLevelNo = 8;
    runUntil([&] { return hub->startUpFinished(); });
    EXPECT_EQ(hub->UserReviewLevelNo, 5);
}

TEST_F(RemoteConfiguration, EventsBeforeReadinessAreDroppedNotDelayed) {
    makeHub();
    hub->logSimpleEvent("Early");
    EXPECT_TRUE(log->contains("CustomUtilitiesSettings: Firebase is not Ready to use for Analytics."));
    runUntil([&] { return CSFirebase::Instance().canUseFirebase(); });
    hub->logSimpleEvent("Late");
    // Compares the whole list, so an Early that had been queued and sent on readiness would show
    // up in front of Late.
    EXPECT_EQ(AnalyticsLog::events(), (std::vector<std::string>{"Late"}));
}

// The parameter is attached only when both its name and its value are non-empty; otherwise the
// bare event name goes out. That is why three calls give three events but only one parameterised
// log line.
TEST_F(RemoteConfiguration, ParameterisedEventsWithAnEmptyValueOrNameAreSentPlain) {
    makeHub();
    runUntil([&] { return CSFirebase::Instance().canUseFirebase(); });
    hub->logParameterizedEvent("Plain", "level", "");
    hub->logParameterizedEvent("NoName", "", "3");
    hub->logParameterizedEvent("WithOne", "level", "3");
    EXPECT_EQ(AnalyticsLog::events(), (std::vector<std::string>{"Plain", "NoName", "WithOne level=3"}));
    EXPECT_EQ(log->count("FBEvent Loged Parameterized: "), 1);
    EXPECT_TRUE(log->contains("CustomUtilitiesSettings: FBEvent Loged Parameterized: WithOne level 3"));
}

TEST_F(RemoteConfiguration, WithTheEventSwitchOffNothingIsSent) {
    setServerValue("SDKEnableFirebaseLogs", "false");
    makeHub();
    // Waits for the end of the chain and not merely for canUseFirebase: the event switch is itself
    // a remote value and must have been applied before the event is logged.
    runUntil([&] { return hub->startUpFinished(); });
    hub->logSimpleEvent("User_Started_1");
    EXPECT_TRUE(AnalyticsLog::events().empty());
    EXPECT_TRUE(log->contains("Firebase Custom Logs are Disabled. No Custom event will be logged."));
}

TEST_F(RemoteConfiguration, AGetterBeforeReadinessReturnsTheCallersDefault) {
    setServerValue("Custom", "99");
    makeHub();
    // Before readiness each getter hands back its second argument, even for Custom, which the
    // server does hold. After it the argument no longer counts: the timer key gives 30 although 12
    // is passed again.
    EXPECT_EQ(hub->getRemoteLong("SDK_adTimerInter", 12), 12);
    EXPECT_EQ(hub->getValueString("Custom", "x"), "x");
    EXPECT_TRUE(hub->getRemoteValuebool("SDKEnableOpenAds", true));
    runUntil([&] { return hub->startUpFinished(); });
    EXPECT_EQ(hub->getRemoteLong("Custom", 12), 99);           // the server's value
    EXPECT_EQ(hub->getRemoteLong("SDK_adTimerInter", 12), 30);
    EXPECT_EQ(hub->getValueDouble("Missing", 2.5), 0.0);        // remote configuration's own, not the caller's
    EXPECT_TRUE(log->contains("Getting Remote Value for Key: Custom Value:99"));
}

// Remote numbers outside sensible ranges keep the key's default.
TEST_F(RemoteConfiguration, RemoteNumbersOutOfRangeFallBackToTheirDefaults) {
    struct Case {
        const char* key;
        const char* value;
    };
    // A refused number is replaced by the key's default and not clamped to the nearest limit: a
    // wait of 100000 gives 7. The limits differ by key, as 0 is refused for SDKCrossPromoCount
    // while the timer accepts it. Text that is no number, such as "ten", is treated the same way.
    const Case cases[] = {{"SDK_adTimerInter", "-5"},          {"SDK_adTimerInter", "4294967326"},
                          {"SDK_adTimerInter", "9999999999999"}, {"SDKCrossPromoCount", "0"},
                          {"SDKCrossPromoCount", "-2147483648"}, {"UserReviewLevelNo", "-1"},
                          {"UserReviewLevelNo", "8589934597"},   {"SDKmaxWaitToShowOpenAd", "100000"},
                          {"SDKmaxWaitToShowOpenAd", "-7"},      {"SDK_adTimerInter", "ten"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        // Each case starts like a new install. Without emptying the preferences the fetch cached
        // by the case before would answer, and this case's value would never be read.
        CSUtility::resetForTests();
        Preferences::store().deleteAll();
        // Fresh settings come before the server value, so that just one key is out of range and
        // the other three fields show that it disturbs nothing else.
        settings = sdk::ServicesSettings::defaults();
        setServerValue(c.key, c.value);
        makeHub();
        runUntil([&] { return hub->startUpFinished(); });
        EXPECT_EQ(hub->adTimerInter, 30);
        EXPECT_EQ(hub->CrossPromoCount, 2);
        EXPECT_EQ(hub->UserReviewLevelNo, 5);
        EXPECT_EQ(openAds().maxWaitToShowOpenAd, 7.f);
    }
}

TEST_F(RemoteConfiguration, NoIdentifierIsWrittenToTheLog) {
    makeHub();
    hub->EnableTestMode = true;
    runUntil([&] { return hub->startUpFinished(); });
    // Switched on again after the chain, since SDKEnableLogs is among the remote keys. With logs
    // off the search below would pass without having looked at much.
    hub->EnableLogs = true;
    hub->initCSUtility(CSUtility::BannerSize::Banner, CSUtility::BannerPosition::Top, false);
    run(1);
    // The test units' identifiers share this prefix, so one search finds any of them without
    // listing the units.
    for (const std::string& line : log->lines()) EXPECT_EQ(line.find("ca-app-pub-"), std::string::npos) << line;
}

TEST_F(RemoteConfiguration, CustomDefaultsAddedAfterTheHandOverTakeEffect) {
    makeHub();
    // Only registers the function. Whether its entries are accepted is settled later, in
    // initCSUtility, which here runs after readiness.
    hub->setCustomRemoteValues([](CSUtility::RemoteDefaults& d) { d.emplace_back("LevelBonus", int32_t{25}); });
    runUntil([&] { return hub->startUpFinished(); });
    hub->initCSUtility(CSUtility::BannerSize::Banner, CSUtility::BannerPosition::Top, false);
    EXPECT_TRUE(log->contains("CustomUtilitiesSettings: CustomRemoteValuesAdded"));
    run(0.5);
    // 25 can only come from the added default: the server was not given the key, and the caller's
    // own fallback is 0.
    EXPECT_EQ(hub->getRemoteLong("LevelBonus", 0), 25);
}

TEST_F(RemoteConfiguration, CustomDefaultsBeforeReadinessAreRefusedWithTheirLine) {
    makeHub();
    hub->setCustomRemoteValues([](CSUtility::RemoteDefaults& d) { d.emplace_back("LevelBonus", int32_t{25}); });
    // The same registration as in the test before, but initCSUtility now comes ahead of readiness.
    // The line written speaks of a null function although one was set, so in a log it can also
    // mean that initialisation came too early.
    hub->initCSUtility(CSUtility::BannerSize::Banner, CSUtility::BannerPosition::Top, false);
    EXPECT_TRUE(log->contains("CustomUtilitiesSettings: CustomRemote Funtion is Null, is this intentional?"));
}

TEST_F(RemoteConfiguration, TheDefaultsHoldTheSeventeenKeysInOrderWithTheFixedLastTwo) {
    makeHub();
    // Two fields are changed to tell copied entries from fixed ones: 12 turns up at index 11,
    // while 9 does not reach index 16, where 5 stays.
    hub->UserReviewLevelNo = 9;
    hub->adTimerInter = 12;
    const CSFirebase::Defaults d = CSFirebase::buildDefaults();
    // Asserted, not just expected, because the lines below index up to d[16]. Their std::get calls
    // check the stored type too, as they throw when the entry holds another one.
    ASSERT_EQ(d.size(), 17u);
    EXPECT_EQ(d.front().first, "SDKEnableLogs");
    EXPECT_EQ(d[11].first, "SDK_adTimerInter");
    EXPECT_EQ(std::get<int32_t>(d[11].second), 12);
    EXPECT_EQ(d[15].first, "SDKmaxWaitToShowOpenAd");
    EXPECT_EQ(std::get<int32_t>(d[15].second), 7);
    EXPECT_EQ(d[16].first, "UserReviewLevelNo");
    EXPECT_EQ(std::get<int32_t>(d[16].second), 5);
    EXPECT_EQ(std::get<std::string>(d[9].second), "");
}

TEST_F(RemoteConfiguration, AFailedDependencyCheckWritesItsErrorLineWhateverTheLogSwitchAndStartUpRunsOn) {
    settings.remoteConfig.dependencies.fails = true;
    settings.remoteConfig.dependencyStatus = "UnavailableMissing";
    // The false switches the hub's logs off, which shows that the error line does not depend on
    // that switch. The failure also clears GetValuesFromFirebase, yet the chain goes on to the
    // open-ad step.
    makeHub(false);
    runUntil([&] { return hub->startUpFinished(); });
    EXPECT_TRUE(log->contains("Could not resolve all Firebase dependencies: UnavailableMissing"));
    EXPECT_FALSE(hub->GetValuesFromFirebase);
    EXPECT_FALSE(CSFirebase::Instance().canUseFirebase());
    EXPECT_TRUE(openAds().startUpStepRan());
}

TEST_F(RemoteConfiguration, TheFetchWithinTwelveHoursIsAnsweredFromTheCache) {
    makeHub();
    runUntil([&] { return hub->startUpFinished(); });
    EXPECT_EQ(sdk::RemoteConfig::serverFetches(), 1);
    EXPECT_FALSE(Preferences::store().getString(sdk::RemoteConfig::kFetchTimeKey).empty());
    // A second launch with the server gone: the cached values still apply.
    CSUtility::resetForTests();
    settings.remoteConfig.fetch.fails = true;
    setServerValue("SDK_adTimerInter", "55");
    makeHub();
    runUntil([&] { return hub->startUpFinished(); });
    // The counter starts again with the second launch. A failed fetch would still count as 1, as
    // the first test shows, so 0 means that the server was not asked at all.
    EXPECT_EQ(sdk::RemoteConfig::serverFetches(), 0);
    EXPECT_EQ(hub->adTimerInter, 30);  // the cached value, not the server's new one
}

TEST_F(RemoteConfiguration, AfterTwelveHoursTheFetchGoesToTheServerAgain) {
    makeHub();
    runUntil([&] { return hub->startUpFinished(); });
    // The cached fetch is 12 hours and a second old.
    const double now = world->clock().utcNow();
    // Backdates the stored time instead of running the clock: 12 hours are 43200 s, so the cached
    // fetch is now 43201 s old and just past its limit.
    Preferences::store().setString(sdk::RemoteConfig::kFetchTimeKey, std::to_string(now - 12 * 3600.0 - 1));
    CSUtility::resetForTests();
    setServerValue("SDK_adTimerInter", "55");
    makeHub();
    runUntil([&] { return hub->startUpFinished(); });
    EXPECT_EQ(sdk::RemoteConfig::serverFetches(), 1);
    // The first launch cached 30, so 55 proves that the new answer was both fetched and applied.
    EXPECT_EQ(hub->adTimerInter, 55);
}

}  // namespace
}  // namespace sl::test
