/*
 * Reads the game's outside addresses from a JSON settings document and opens them on request. The
 * first get() loads the document into one process-wide cache, which the open functions read before
 * handing an address to AddressOpener. Bad input never throws for a wrong type or a missing key:
 * it turns into empty addresses, which open() declines.
 */
#include "sdk/address_book.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "sdk/address_opener.h"

namespace sl {

namespace {

// An empty optional means nothing has been read yet. A failed read stores an empty Addresses
// instead, so the document is not tried, or warned about, again until reset().
std::optional<Addresses>& cached() {
    static std::optional<Addresses> a;
    return a;
}

std::string textAt(const nlohmann::json& doc, const char* key, const std::string& source) {
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_string()) {
        Log::warning(source + ": no address \"" + key + "\"");
        return {};
    }
    return it->get<std::string>();
}

std::vector<std::string> listAt(const nlohmann::json& doc, const char* key, const std::string& source) {
    std::vector<std::string> out;
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_array()) {
        Log::warning(source + ": no address list \"" + key + "\"");
        return out;
    }
    // An entry that is not a string becomes an empty one instead of being dropped, so later
    // entries keep their index: ["a", 5, "b"] still has "b" at 2.
    for (const auto& e : *it) out.push_back(e.is_string() ? e.get<std::string>() : std::string());
    return out;
}

// An index outside the list returns false without a log line, unlike an empty entry, which open()
// reports.
bool openAt(const std::vector<std::string>& list, int index, const char* what) {
    if (index < 0 || index >= static_cast<int>(list.size())) return false;
    return AddressBook::open(list[static_cast<size_t>(index)], what);
}

}  // namespace

bool AddressBook::loadFromText(const std::string& text, const std::string& source) {
    // With exceptions turned off, a syntax error comes back as a discarded value, tested below.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::warning(source + ": not a JSON object; no addresses");
        // Addresses read earlier are dropped too, so a failed load never leaves old ones in use.
        cached() = Addresses{};
        return false;
    }
    Addresses a;
    a.gameStorePage = textAt(doc, "gameStorePage", source);
    a.developerStorePage = textAt(doc, "developerStorePage", source);
    a.privacyPolicy = textAt(doc, "privacyPolicy", source);
    a.termsAndConditions = textAt(doc, "termsAndConditions", source);
    a.socialPages = listAt(doc, "socialPages", source);
    a.promotedGames = listAt(doc, "promotedGames", source);
    cached() = std::move(a);
    return true;
}

const Addresses& AddressBook::get() {
    if (!cached()) {
        if (auto text = Resources::loadText("settings/addresses")) {
            loadFromText(*text);
        } else {
            Log::warning("settings/addresses: not found; no addresses");
            cached() = Addresses{};
        }
    }
    // Each path above has filled the cache, a failed parse included. The reference points into it,
    // so a later load or reset() changes what the caller sees.
    return *cached();
}

void AddressBook::reset() { cached().reset(); }

bool AddressBook::open(const std::string& address, const char* what) {
    if (address.empty()) {
        Log::warning(std::string("address book: no address for ") + what);
        return false;
    }
    return AddressOpener::open(address);
}

bool AddressBook::openGameStorePage() { return open(get().gameStorePage, "the game's store page"); }
bool AddressBook::openDeveloperStorePage() { return open(get().developerStorePage, "the maker's store listing"); }
bool AddressBook::openPrivacyPolicy() { return open(get().privacyPolicy, "the privacy policy"); }
bool AddressBook::openTermsAndConditions() { return open(get().termsAndConditions, "the terms"); }
bool AddressBook::openSocialPage(int index) { return openAt(get().socialPages, index, "a social page"); }
bool AddressBook::openPromotedGame(int index) { return openAt(get().promotedGames, index, "a promoted game"); }

}  // namespace sl
