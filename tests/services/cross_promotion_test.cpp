// Cross-promotion: the untrusted document, store addresses and event ids, the panel's turns and
// countdown, the icons' rotation.
#include "ads_fixture.h"

#include "engine/audio/audio_system.h"
#include "sdk/address_opener.h"
#include "services/cross_promotion.h"
#include "services/icon_ads.h"

namespace sl::test {
namespace {

// Covers cross-promotion in two layers. The document tests call the parser, address, id and
// picture helpers directly, with no world. The fixture tests put a two-entry document among the
// server values, run start-up, and then drive the hub's panel and the icons. What was shown, and
// in which order, is read back from the analytics events, whose names carry the entry's id; opened
// store pages are read back from AddressOpener.
TEST(CrossPromotionDocument, NineCharactersAreNoDataTenAreParsed) {
    EXPECT_FALSE(crosspromo::parse(R"({"a": 12})").has_value());   // 9
    EXPECT_TRUE(crosspromo::parse(R"({"a": 123})").has_value());   // 10
}

TEST(CrossPromotionDocument, DamagedOrWrongDocumentsGiveNoDataOrSkipTheBadEntries) {
    // Each text is longer than nine characters, so it is refused for its content and not for its
    // length. The second and third are proper JSON but not objects.
    for (const char* text : {"not json at all", "[1, 2, 3, 4, 5]", "\"a long string\"", "{\"iconAdsdata\": "}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(crosspromo::parse(text).has_value());
    }
    // An object where a list belongs gives an empty icon list, and the other list is still read.
    // Of its four entries, a bare number, one with a numeric package and one without an id are
    // dropped, which leaves "ok".
    const auto data = crosspromo::parse(R"({"iconAdsdata": {"package": "x"},
        "InterstatialAdsdata": [7, {"package": 1, "ImageLink": "a", "id": "b"},
                                {"package": "p", "ImageLink": "l"},
                                {"package": "games.x", "ImageLink": "promo/a.png", "id": "ok"}]})");
    ASSERT_TRUE(data.has_value());
    EXPECT_TRUE(data->iconAdsdata.empty());
    ASSERT_EQ(data->InterstatialAdsdata.size(), 1u);
    EXPECT_EQ(data->InterstatialAdsdata[0].id, "ok");
}

TEST(CrossPromotionDocument, StoreAddressesAreEncodedAndIdsCleaned) {
    CPTexture t{std::nullopt, "games.x&y=1 z", "id"};
    // The & and = of the package are encoded as %26 and %3D, so they stay part of its name and
    // cannot start another parameter in the address.
    EXPECT_EQ(t.getLink(), std::string(crosspromo::kStoreDetails) + "games.x%26y%3D1%20z");
    EXPECT_TRUE(AddressOpener::isAllowed(t.getLink()));
    EXPECT_EQ(crosspromo::cleanId("desert_1"), "desert_1");
    // Replacement is one for one: the space gives one underscore, and the newline, slash, two dots
    // and slash give five. The result is then held to 40 characters.
    EXPECT_EQ(crosspromo::cleanId("a b\n/../c"), "a_b_____c");
    EXPECT_EQ(crosspromo::cleanId(std::string(100, 'x')).size(), 40u);
}

TEST(CrossPromotionDocument, PicturesComeFromThePromoFolderByName) {
    std::string error;
    const auto p = crosspromo::loadPicture("https://cdn.example/pics/desert_recon.png", error);
    ASSERT_TRUE(p.has_value()) << error;
    // The title is made from the file name: extension dropped, underscore turned into a space,
    // letters in capitals.
    EXPECT_EQ(p->title, "DESERT RECON");
    EXPECT_FALSE(crosspromo::loadPicture("https://cdn.example/../../etc/passwd", error).has_value());
    EXPECT_FALSE(crosspromo::loadPicture("https://cdn.example/missing.png", error).has_value());
}

// Both lists hold the same entries in the same order, so desert then harbour is the expected order
// for panels and icons alike.
const char* kTwoEntries = R"({"iconAdsdata": [
      {"package": "games.sightline.skyraid", "ImageLink": "https://cdn.example/desert_recon.png", "id": "desert"},
      {"package": "games.sightline.deeprun", "ImageLink": "https://cdn.example/harbour_watch.png", "id": "harbour"}],
    "InterstatialAdsdata": [
      {"package": "games.sightline.skyraid", "ImageLink": "https://cdn.example/desert_recon.png", "id": "desert"},
      {"package": "games.sightline.deeprun", "ImageLink": "https://cdn.example/harbour_watch.png", "id": "harbour"}]})";

class CrossPromotion : public AdsFixture {
protected:
    // The server values must be in place before adsReady(), which runs the start-up that fetches
    // them.
    void ready(int crossPromoCount) {
        setServerValue("SDKEnableCrossPromo", "true");
        setServerValue("SDKEnableCrossPromoIcon", "true");
        setServerValue("SDKCrossPromoCount", std::to_string(crossPromoCount));
        setServerValue("SDK_adTimerInter", "0");
        setServerValue("SDK_CP_Data", kTwoEntries);
        adsReady();
        // Asked for only so that the audio system exists before a panel pauses it.
        world->system<AudioSystem>();
    }
    // Keeps both kinds of event in one list, so their order relative to each other can be
    // compared. rfind() from position 0 can match only at the start, which makes it a prefix test.
    std::vector<std::string> shows() const {
        std::vector<std::string> out;
        for (const auto& e : AnalyticsLog::events())
            if (e == "InterestitialShown" || e.rfind("CP_Inter_", 0) == 0) out.push_back(e);
        return out;
    }
};

TEST_F(CrossPromotion, ACountOfOneAlternatesInterstitialsAndPanelsThroughBothEntries) {
    ready(1);
    ASSERT_TRUE(hub->CPDataReady);
    // With a count of 1 a panel follows each interstitial: calls 0 and 2 show interstitials, call
    // 1 the desert panel and call 3 the harbour one.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(hub->ShowInterestitial());
        run(8);
    }
    EXPECT_EQ(shows(), (std::vector<std::string>{"InterestitialShown", "CP_Inter_desert_Shown", "InterestitialShown",
                                                 "CP_Inter_harbour_Shown"}));
}

TEST_F(CrossPromotion, ThePanelPausesAudioCountsDownAndAClickOpensTheStoreAndCloses) {
    ready(2);
    // Empties the list of requests, so that the single one expected below is this click's.
    AddressOpener::clear();
    // Called directly, so the panel comes at once without waiting for its turn among the
    // interstitials.
    ASSERT_TRUE(hub->internalShowCPAd());
    EXPECT_TRUE(hub->CPisBeingShown);
    EXPECT_TRUE(world->system<AudioSystem>().allPaused());
    EXPECT_FALSE(hub->crossImage->activeSelf());  // the close control comes after the countdown
    run(1.5);
    EXPECT_EQ(hub->timer, 2);
    hub->onAdCPClicked();  // before the countdown ends
    EXPECT_FALSE(hub->CPisBeingShown);
    EXPECT_FALSE(hub->CPInter->activeSelf());
    EXPECT_FALSE(world->system<AudioSystem>().allPaused());
    ASSERT_EQ(AddressOpener::requests().size(), 1u);
    // The click opens the first entry's store page, the one the panel was showing.
    EXPECT_EQ(AddressOpener::requests()[0], std::string(crosspromo::kStoreDetails) + "games.sightline.skyraid");
    EXPECT_EQ(events("CP_Inter_desert_Clicked"), 1);
}

TEST_F(CrossPromotion, ThreeIconsOverTwoEntriesShowOneTwoOne) {
    ready(2);
    for (int i = 0; i < 3; ++i) {
        GameObject& icon = world->createObject("Icon" + std::to_string(i));
        // Inactive while the component is added, so the icon starts only once it is complete.
        icon.setActive(false);
        icon.addComponent<IconAds>();
        icon.setActive(true);
    }
    std::vector<std::string> icons;
    for (const auto& e : AnalyticsLog::events())
        if (e.rfind("CP_Icon_", 0) == 0) icons.push_back(e);
    // The third icon wraps round to the first entry.
    EXPECT_EQ(icons, (std::vector<std::string>{"CP_Icon_desert_Shown", "CP_Icon_harbour_Shown", "CP_Icon_desert_Shown"}));
}

TEST_F(CrossPromotion, WithoutDataThePanelFallsBackToTheInterstitial) {
    setServerValue("SDKEnableCrossPromo", "true");
    // Five characters and five spaces make ten, so the text passes the length limit and is refused
    // by the parser.
    setServerValue("SDK_CP_Data", "{bad}     ");
    adsReady();
    // True means that something was shown, not that it was the panel.
    EXPECT_TRUE(hub->internalShowCPAd());  // the interstitial stands in
    EXPECT_FALSE(hub->CPisBeingShown);
    run(0.2);
    EXPECT_EQ(events("InterestitialShown"), 1);
}

}  // namespace
}  // namespace sl::test
