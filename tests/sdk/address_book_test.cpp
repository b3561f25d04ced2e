/*
 * Checks that the game's web and store addresses load from a JSON document and that each open call
 * passes the right one on to AddressOpener. The tests read AddressOpener's request list to see
 * what was opened and in which order. Some use the shipped document, which get() supplies after a
 * reset, and others load a text of their own first. The book and the opener both keep static
 * state, so the fixture clears them around each test.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "sdk/address_book.h"
#include "sdk/address_opener.h"

namespace sl::test {
namespace {

class Book : public ::testing::Test {
protected:
    void SetUp() override {
        AddressBook::reset();
        AddressOpener::clear();
        AddressOpener::setRecordDirectory({});
    }
    void TearDown() override {
        AddressBook::reset();
        AddressOpener::clear();
    }
};

TEST_F(Book, TheShippedDocumentHasEveryAddressAndEachMayOpen) {
    const Addresses& a = AddressBook::get();
    ASSERT_EQ(a.socialPages.size(), 4u);
    ASSERT_EQ(a.promotedGames.size(), 2u);
    std::vector<std::string> all = {a.gameStorePage, a.developerStorePage, a.privacyPolicy, a.termsAndConditions};
    all.insert(all.end(), a.socialPages.begin(), a.socialPages.end());
    all.insert(all.end(), a.promotedGames.begin(), a.promotedGames.end());
    for (const std::string& address : all) EXPECT_TRUE(AddressOpener::isAllowed(address)) << address;
}

// The web addresses the game ships reach nobody: every host is on a domain reserved for examples, so no
// handle on a real site can belong to somebody.
TEST_F(Book, TheShippedWebAddressesAreOnReservedExampleDomains) {
    const Addresses& a = AddressBook::get();
    std::vector<std::string> web = {a.privacyPolicy, a.termsAndConditions};
    web.insert(web.end(), a.socialPages.begin(), a.socialPages.end());
    // The size check comes first because the subtraction is unsigned and would wrap round for a
    // string shorter than the tail.
    auto endsWith = [](const std::string& s, const std::string& tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    };
    for (const std::string& address : web) {
        const size_t start = address.find("://");
        ASSERT_NE(start, std::string::npos) << address;
        const std::string host = address.substr(start + 3, address.find('/', start + 3) - start - 3);
        bool reserved = endsWith(host, ".example");
        // A host counts if it is the domain itself or ends with a dot and the domain. Without the
        // dot, "myexample.com" would pass as "example.com".
        for (const char* domain : {"example.com", "example.net", "example.org"})
            reserved = reserved || host == domain || endsWith(host, std::string(".") + domain);
        EXPECT_TRUE(reserved) << address;
    }
}

TEST_F(Book, EachOperationOpensItsAddress) {
    ASSERT_TRUE(AddressBook::loadFromText(R"({"gameStorePage": "market://details?id=g", "developerStorePage": "market://search?q=d",
        "privacyPolicy": "https://p.example/", "termsAndConditions": "https://t.example/",
        "socialPages": ["https://s0.example/", "https://s1.example/", "https://s2.example/", "https://s3.example/"],
        "promotedGames": ["market://details?id=p0", "market://details?id=p1"]})"));
    AddressBook::openGameStorePage();
    AddressBook::openDeveloperStorePage();
    AddressBook::openPrivacyPolicy();
    AddressBook::openTermsAndConditions();
    // The indexes run one past the list on both sides. Six calls may add just four requests, and
    // the four calls for promoted games below just two, so a bad index must open nothing.
    for (int i = -1; i <= 4; ++i) AddressBook::openSocialPage(i);
    for (int i = -1; i <= 2; ++i) AddressBook::openPromotedGame(i);
    const std::vector<std::string> expected = {
        "market://details?id=g", "market://search?q=d", "https://p.example/", "https://t.example/",
        "https://s0.example/",   "https://s1.example/", "https://s2.example/", "https://s3.example/",
        "market://details?id=p0", "market://details?id=p1"};
    EXPECT_EQ(AddressOpener::requests(), expected);
}

TEST_F(Book, AMissingEntryLeavesThatAddressEmptyAndOpensNothing) {
    LogCapture log;
    // Loading still succeeds with entries absent and with a string where the list of social pages
    // belongs. The second argument names the source and starts the log message checked below.
    ASSERT_TRUE(AddressBook::loadFromText(R"({"privacyPolicy": "https://p.example/", "socialPages": "none"})", "test"));
    EXPECT_TRUE(log.contains("test: no address \"gameStorePage\""));
    EXPECT_FALSE(AddressBook::openGameStorePage());
    EXPECT_FALSE(AddressBook::openSocialPage(0));
    EXPECT_TRUE(AddressBook::openPrivacyPolicy());
    EXPECT_EQ(AddressOpener::requests(), std::vector<std::string>{"https://p.example/"});
}

TEST_F(Book, ADamagedDocumentGivesNoAddresses) {
    LogCapture log;
    EXPECT_FALSE(AddressBook::loadFromText("{not json", "test"));
    // The addresses are empty here rather than the shipped ones, so a failed load does not fall
    // back to the shipped document.
    EXPECT_TRUE(AddressBook::get().privacyPolicy.empty());
    EXPECT_FALSE(AddressBook::openPrivacyPolicy());
    EXPECT_TRUE(AddressOpener::requests().empty());
}

}  // namespace
}  // namespace sl::test
