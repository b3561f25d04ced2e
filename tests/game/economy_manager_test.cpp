/*
 * Checks how the economy document is parsed into EconomyManager's static tables, how bad documents
 * are refused, and whether the shipped data keeps the game balanced. The Economy fixture loads a
 * small valid document before each test, so the tables hold a known price of 1500 and two levels.
 * Tests then load other text over it and look at what was replaced or kept. The last test loads
 * the real assets and plays through the rewards and purchases in order.
 */
#include <gtest/gtest.h>
#include <numeric>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "game/economy_manager.h"

namespace {

// The price is pasted in as raw JSON, so the caller picks its type: 1500 gives a number, a quoted
// "1500" gives a string. economyExtra follows the second Economy entry, so it must start with a
// comma, and the entry it adds has index 2 in error messages.
std::string documentWith(const std::string& price, const std::string& economyExtra = "") {
    return R"({"Shop": {"Weapons": [{"id": "a", "Name": "A", "Upgrades": [
               {"Zoom": "4", "Range": 200, "FireRate": 1.5, "ClipSize": 5, "Price": )" +
           price + R"(}]}]},
             "LevelsData": {"Objectives": ["one", "two"],
               "Economy": [{"KillCount": 1, "XP": 10, "Coins": 100, "RecommendedWeapon": 1},
                           {"KillCount": "2", "XP": 20, "Coins": 200, "RecommendedWeapon": 2})" +
           economyExtra + "]}}";
}

class Economy : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(EconomyManager::loadGameEconomyFromText(documentWith("1500"))); }
};

TEST_F(Economy, NumbersAndNumbersInStringsReadTheSame) {
    EXPECT_EQ(EconomyManager::_weaponsEconomyModels[0].weaponAtributes[0].PRICE(), 1500);
    ASSERT_TRUE(EconomyManager::loadGameEconomyFromText(documentWith("\"1500\"")));
    EXPECT_EQ(EconomyManager::_weaponsEconomyModels[0].weaponAtributes[0].PRICE(), 1500);
    EXPECT_FLOAT_EQ(EconomyManager::_weaponsEconomyModels[0].weaponAtributes[0].ZOOM(), 4.f);
    // The first KillCount is a number in the document and the second a string, yet both land in
    // the same integer table.
    EXPECT_EQ(EconomyManager::_killCountArr, (std::vector<int>{1, 2}));
}

TEST_F(Economy, LoadingTwiceReplacesTheTables) {
    // Appending instead of replacing would leave two weapons, four objectives and four coin
    // entries.
    ASSERT_TRUE(EconomyManager::loadGameEconomyFromText(documentWith("10")));
    EXPECT_EQ(EconomyManager::_weaponsEconomyModels.size(), 1u);
    EXPECT_EQ(EconomyManager::_objectiveTxts.size(), 2u);
    EXPECT_EQ(EconomyManager::_coinsArr.size(), 2u);
}

struct Malformed {
    const char* name;
    std::string text;
    // Text that the single logged line must contain, such as the path of the offending key.
    const char* mustMention;
};

TEST_F(Economy, AMalformedDocumentLeavesThePreviousTablesAndNamesTheKey) {
    // 4294967296 is 2 to the power of 32 and would wrap to a price of 0 in a 32-bit integer, so it
    // must be refused both as a number and as text. 1e400 is beyond the range of a double.
    const Malformed cases[] = {
        {"syntax", "{\"Shop\": ", "not valid JSON"},
        {"missingKey", R"({"Shop": {"Weapons": []}, "LevelsData": {"Objectives": []}})", "Economy"},
        {"badNumber", documentWith("\"lots\""), "Price"},
        {"badInteger", documentWith("10", R"(, {"KillCount": 1.5, "XP": 1, "Coins": 1, "RecommendedWeapon": 1})"),
         "Economy[2].KillCount"},
        {"notAnArray", R"({"Shop": {"Weapons": 3}})", "Weapons"},
        // Documents that used to abort, wrap or play on made-up values.
        {"empty", "", "not valid JSON"},
        {"hugeNumber", documentWith("1e400"), "out of range"},
        {"priceWraps", documentWith("4294967296"), "Price: must be a whole number from 0"},
        {"priceTextWraps", documentWith("\"4294967296\""), "Price: must be a whole number from 0"},
        {"negativeCoins", documentWith("10", R"(, {"KillCount": 1, "XP": 1, "Coins": -5, "RecommendedWeapon": 1})"),
         "Economy[2].Coins"},
        {"killCountHuge", documentWith("10", R"(, {"KillCount": 1000000, "XP": 1, "Coins": 1, "RecommendedWeapon": 1})"),
         "Economy[2].KillCount"},
        {"zoomNotFinite", std::string(R"({"Shop": {"Weapons": [{"id": "a", "Name": "A", "Upgrades": [
               {"Zoom": "1e999", "Range": 200, "FireRate": 1.5, "ClipSize": 5, "Price": 1}]}]},
               "LevelsData": {"Objectives": [], "Economy": [{"KillCount": 1, "XP": 1, "Coins": 1, "RecommendedWeapon": 1}]}})"),
         "Zoom"},
        {"noLevels", R"({"Shop": {"Weapons": []}, "LevelsData": {"Objectives": [], "Economy": []}})", "Economy: must hold 1 to 15"},
        {"objectAsName", R"({"Shop": {"Weapons": [{"id": "a", "Name": {"x": [[[1]]]}, "Upgrades": []}]}})", "Name"},
        {"deep", "[" + std::string(100000, '[') , "nested deeper"},
    };
    for (const Malformed& c : cases) {
        // A new capture for each case keeps the line count to the messages of this one load.
        sl::LogCapture capture;
        EXPECT_FALSE(EconomyManager::loadGameEconomyFromText(c.text)) << c.name;
        ASSERT_EQ(capture.lines().size(), 1u) << c.name;
        EXPECT_NE(capture.lines()[0].find(c.mustMention), std::string::npos) << c.name << ": " << capture.lines()[0];
        // Shows that a load is all or nothing. In badInteger the weapon is valid with a price of
        // 10 and only Economy[2] fails, so still reading 1500 means that the weapons were not
        // stored before the levels had been checked.
        EXPECT_EQ(EconomyManager::_weaponsEconomyModels[0].weaponAtributes[0].PRICE(), 1500) << c.name;
        EXPECT_EQ(EconomyManager::_killCountArr.size(), 2u) << c.name;
    }
}

TEST_F(Economy, CheckedReadersGiveTheFallbackOutOfRange) {
    // Indices start at 0, so 1 is the second level and 2 is already past the end. The caller may
    // pass its own fallback; without one the result is 0, an empty text or a null pointer.
    EXPECT_EQ(EconomyManager::killCount(1), 2);
    EXPECT_EQ(EconomyManager::killCount(2, -1), -1);
    EXPECT_EQ(EconomyManager::coins(-1), 0);
    EXPECT_EQ(EconomyManager::objectiveText(5), "");
    EXPECT_EQ(EconomyManager::weapon(1), nullptr);
}

TEST(ShippedGameData, FollowsTheBalanceRules) {
    sl::Resources::setAssetsDir(SIGHTLINE_SOURCE_DIR "/assets");
    ASSERT_TRUE(EconomyManager::loadGameEconomy());
    ASSERT_EQ(EconomyManager::levelCount(), 15);
    ASSERT_EQ(EconomyManager::_objectiveTxts.size(), 15u);
    ASSERT_EQ(EconomyManager::_weaponsEconomyModels.size(), 4u);
    const auto& w = EconomyManager::_weaponsEconomyModels;
    EXPECT_EQ(w[0].weaponAtributes[0].PRICE(), 0);  // owned from the start
    // Adds up the rewards with both end levels included.
    auto coinsOf = [](int from, int to) {
        int sum = 0;
        for (int i = from; i <= to; ++i) sum += EconomyManager::coins(i);
        return sum;
    };
    // The second weapon costs about levels 0-2, the third about 3-7, the fourth about 8-11.
    EXPECT_NEAR(w[1].weaponAtributes[0].PRICE(), coinsOf(0, 2), coinsOf(0, 2) * 0.2);
    // The tolerance is a fifth of the rewards: if levels 3 to 7 paid 2000 coins together, a price
    // from 1600 to 2400 would pass.
    EXPECT_NEAR(w[2].weaponAtributes[0].PRICE(), coinsOf(3, 7), coinsOf(3, 7) * 0.2);
    EXPECT_NEAR(w[3].weaponAtributes[0].PRICE(), coinsOf(8, 11), coinsOf(8, 11) * 0.2);
    // Every recommended weapon is affordable from the rewards before its level, buying in order.
    int wallet = 0, owned = 1;
    // Plays the levels in order with an empty wallet and the free first weapon. The reward is
    // added after the check because it is earned by winning the level, and so cannot pay for the
    // weapon recommended there.
    for (int level = 0; level < 15; ++level) {
        int needed = EconomyManager::recommendedWeapon(level);
        while (owned < needed) {
            // Recommended weapons count from 1 and the table from 0, so with one weapon owned,
            // w[1] is the second weapon, the next to buy. A recommendation that skips a weapon
            // pays for the skipped one too.
            wallet -= w[static_cast<size_t>(owned)].weaponAtributes[0].PRICE();
            ++owned;
        }
        EXPECT_GE(wallet, 0) << "level " << level;
        EXPECT_LE(EconomyManager::recommendedWeapon(level), 4);
        wallet += EconomyManager::coins(level);
    }
    // Rewards stay in proportion to the fixed double-reward offer: a few hundred coins a level.
    for (int level = 0; level < 15; ++level) {
        EXPECT_GE(EconomyManager::coins(level), 100);
        EXPECT_LE(EconomyManager::coins(level), 1000);
    }
}

}  // namespace
