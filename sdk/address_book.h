// The addresses the game opens, from one settings document (the text resource "settings/addresses",
// assets/settings/addresses.json): the game's store page, the maker's store listing, four social pages,
// the privacy policy, the terms and the two promoted games. Read once, on first use. A missing or damaged
// document, or a missing entry, leaves that address empty (one log line); opening an empty address does
// nothing.
//   {"gameStorePage": "market://details?id=...", "developerStorePage": "...", "privacyPolicy": "https://...",
//    "termsAndConditions": "https://...", "socialPages": ["...", "...", "...", "..."],
//    "promotedGames": ["...", "..."]}
// Depends on: address_opener.h, engine/core/resources.h.
#pragma once

#include <string>
#include <vector>

namespace sl {

struct Addresses {
    std::string gameStorePage;
    std::string developerStorePage;
    std::string privacyPolicy;
    std::string termsAndConditions;
    std::vector<std::string> socialPages;
    std::vector<std::string> promotedGames;
};

class AddressBook {
public:
    static const Addresses& get();
    // Replaces the addresses with those of `text` (tests, tools); false when it does not read.
    static bool loadFromText(const std::string& text, const std::string& source = "settings/addresses");
    // Forgets what was read, so the next get() reads the document again.
    static void reset();

    // Opens one of them through AddressOpener; an empty address logs and does nothing.
    static bool open(const std::string& address, const char* what);
    static bool openGameStorePage();
    static bool openDeveloperStorePage();
    static bool openPrivacyPolicy();
    static bool openTermsAndConditions();
    static bool openSocialPage(int index);    // 0 .. 3; others do nothing
    static bool openPromotedGame(int index);  // 0 .. 1; others do nothing
};

}  // namespace sl
