// The services settings document: the defaults, a full document, and damaged or wrong fields keeping
// their defaults with one problem each.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/resources.h"
#include "sdk/services_settings.h"

namespace sl::sdk {
namespace {

// Checks ServicesSettings from three sides: the built-in defaults, parse() on text, and
// loadForRun() on real files in a temporary folder. The parse tests hand in an empty problems list
// and look at both the returned settings and what was added to the list, so a bad document shows
// up as defaults plus a message, not as a failed call. The loading test works through the
// process-wide settings behind current(), which outlive it, so it ends by putting the defaults
// back.
TEST(ServicesSettings, TheDefaultsAnswerEverythingOnTheMainThreadWithTheGamesRemoteValues) {
    const ServicesSettings s = ServicesSettings::defaults();
    EXPECT_FALSE(s.consent.required);
    EXPECT_EQ(s.callbackThread, CallbackThread::Main);
    // The lower bound is strict and the upper one is not: a latency of 0 fails and 0.5 passes.
    // Each of these calls therefore answers some time after its request, and within half a second.
    for (const CallSettings* c : {&s.consent.update, &s.adsInit, &s.remoteConfig.dependencies, &s.remoteConfig.fetch,
                                  &s.remoteConfig.activate, &s.review.request}) {
        EXPECT_TRUE(c->answers);
        EXPECT_FALSE(c->fails);
        EXPECT_GT(c->latency, 0);
        EXPECT_LE(c->latency, 0.5);
    }
    // The count is pinned, so adding or removing a default remote value means changing this number
    // too. Values are held as text whatever they stand for, hence "30" and "true" in quotes.
    EXPECT_EQ(s.remoteConfig.values.size(), 17u);
    EXPECT_EQ(s.remoteConfig.values.at("SDK_adTimerInter"), "30");
    EXPECT_EQ(s.remoteConfig.values.at("UserReviewLevelNo"), "5");
    EXPECT_EQ(s.remoteConfig.values.at("SDKEnableOpenAds"), "true");
}

TEST(ServicesSettings, TheShippedDocumentReadsCleanAndMatchesTheDefaults) {
    const auto text = Resources::loadText("settings/services");
    // Fatal, because the text is dereferenced two lines further on.
    ASSERT_TRUE(text);
    std::vector<std::string> problems;
    const ServicesSettings s = ServicesSettings::parse(*text, "services.json", problems);
    // The streamed part runs only when the expectation fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    // The maps are compared whole: a remote value changed in the document or in the defaults alone
    // fails here.
    EXPECT_EQ(s.remoteConfig.values, ServicesSettings::defaults().remoteConfig.values);
}

TEST(ServicesSettings, ADocumentScriptsEveryCall) {
    std::vector<std::string> problems;
    // The values differ from the defaults wherever the defaults are known from the other tests,
    // such as a latency of 2 against at most 0.5, so a field that was skipped would be noticed.
    const ServicesSettings s = ServicesSettings::parse(R"({
        "callbackThread": "worker",
        "consent": {"required": true, "answer": "decline", "update": {"latency": 2, "fails": true, "message": "m"}},
        "adsInit": {"answers": false, "thread": "main"},
        "remoteConfig": {"dependencies": {"status": "UnavailableMissing"}, "fetch": {"cancelled": true},
                         "values": {"SDK_adTimerInter": 0, "SDKEnableLogs": true, "SDK_CP_Data": "{}", "Ratio": 0.5}},
        "review": {"prompt": "rate"}})",
                                                       "t", problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_TRUE(s.consent.required);
    EXPECT_FALSE(s.consent.accept);
    EXPECT_EQ(s.consent.update.latency, 2);
    EXPECT_TRUE(s.consent.update.fails);
    EXPECT_EQ(s.consent.update.message, "m");
    EXPECT_EQ(s.consent.update.thread, CallbackThread::Worker);  // the document's default thread
    // A thread named on the call itself wins over the document's "worker".
    EXPECT_EQ(s.adsInit.thread, CallbackThread::Main);
    EXPECT_FALSE(s.adsInit.answers);
    EXPECT_EQ(s.remoteConfig.dependencyStatus, "UnavailableMissing");
    EXPECT_TRUE(s.remoteConfig.fetchCancelled);
    // Numbers and booleans in the document are turned into text on reading: 0 becomes "0", true
    // becomes "true" and 0.5 becomes "0.5".
    EXPECT_EQ(s.remoteConfig.values.at("SDK_adTimerInter"), "0");
    EXPECT_EQ(s.remoteConfig.values.at("SDKEnableLogs"), "true");
    EXPECT_EQ(s.remoteConfig.values.at("Ratio"), "0.5");
    EXPECT_EQ(s.review.prompt, ServicesSettings::Review::Prompt::Rate);
}

TEST(ServicesSettings, DamagedOrWrongFieldsKeepTheirDefaults) {
    struct Case {
        const char* text;
        const char* problem;  // a fragment of the one problem
    };
    // One fault per document. A latency of 1e300 is a proper number but out of range, so it gets
    // the same message as -1, while "slow" has the wrong type and gets another. A null remote
    // value counts as a wrong value, not as an absent one.
    const Case cases[] = {
        {"{", "not a JSON object"},
        {"[1, 2]", "not a JSON object"},
        {R"({"consent": 3})", "consent: not an object"},
        {R"({"consent": {"required": "yes"}})", "consent.required"},
        {R"({"adsInit": {"latency": -1}})", "adsInit.latency: must be from"},
        {R"({"adsInit": {"latency": 1e300}})", "adsInit.latency: must be from"},
        {R"({"adsInit": {"latency": "slow"}})", "adsInit.latency: expected a number"},
        {R"({"adsInit": {"thread": "gpu"}})", "adsInit.thread"},
        {R"({"callbackThread": 1})", "callbackThread"},
        {R"({"remoteConfig": {"values": {"SDK_adTimerInter": [1]}}})", "SDK_adTimerInter: not a value"},
        {R"({"remoteConfig": {"values": {"SDK_adTimerInter": null}}})", "SDK_adTimerInter: not a value"},
        {R"({"review": {"prompt": "maybe"}})", "review.prompt"},
    };
    const ServicesSettings d = ServicesSettings::defaults();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> problems;
        const ServicesSettings s = ServicesSettings::parse(c.text, "doc", problems);
        // Fatal, because problems[0] is read next; more than one message for a single fault is
        // also wrong.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
        // The same fields are checked after each case, whichever one was damaged, so a fault in
        // one section must not disturb another.
        EXPECT_EQ(s.adsInit.latency, d.adsInit.latency);
        EXPECT_EQ(s.adsInit.thread, CallbackThread::Main);
        EXPECT_FALSE(s.consent.required);
        EXPECT_EQ(s.remoteConfig.values.at("SDK_adTimerInter"), "30");
        EXPECT_EQ(s.review.prompt, ServicesSettings::Review::Prompt::Later);
    }
}

TEST(ServicesSettings, AHugelyNestedDocumentIsOneProblemNotACrash) {
    // The brackets balance, so only the depth is unusual. A parser that recurses without a limit
    // would need a stack frame for each of the 5000 levels.
    const std::string deep = "{\"consent\": " + std::string(5000, '[') + std::string(5000, ']') + "}";
    std::vector<std::string> problems;
    const ServicesSettings s = ServicesSettings::parse(deep, "deep", problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_FALSE(s.consent.required);
}

TEST(ServicesSettings, ARunTakesTheNamedFileThenTheDataFoldersThenTheGamesOwn) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("sl_settings_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Each stream is a temporary that closes at the end of its statement, so the contents are on
    // disk before loadForRun() reads them.
    std::ofstream(dir / "services.json") << R"({"consent": {"required": true}})";
    std::ofstream(dir / "named.json") << R"({"adsInit": {"latency": 4}})";

    ASSERT_TRUE(ServicesSettings::loadForRun(dir.string(), (dir / "named.json").string()));
    EXPECT_EQ(ServicesSettings::current().adsInit.latency, 4);
    // The folder's services.json asks for consent and the named file says nothing about it. False
    // here shows that the named file replaces the folder's document and is not merged with it.
    EXPECT_FALSE(ServicesSettings::current().consent.required);

    ASSERT_TRUE(ServicesSettings::loadForRun(dir.string(), ""));
    EXPECT_TRUE(ServicesSettings::current().consent.required);

    // With neither a named file nor one in the folder, loading still succeeds and consent goes
    // back to not required.
    std::filesystem::remove(dir / "services.json");
    ASSERT_TRUE(ServicesSettings::loadForRun(dir.string(), ""));
    EXPECT_FALSE(ServicesSettings::current().consent.required);

    // A file asked for by name must exist: there is no falling back to the folder or to the game's
    // own.
    EXPECT_FALSE(ServicesSettings::loadForRun(dir.string(), (dir / "missing.json").string()));
    std::filesystem::remove_all(dir);
    ServicesSettings::use(ServicesSettings::defaults());
}

}  // namespace
}  // namespace sl::sdk
