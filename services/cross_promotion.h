// The cross-promotion document (remote key "SDK_CP_Data") and its entries. The document is outside input:
// a text shorter than 10 characters, one that does not parse, or one whose arrays or fields have the wrong
// kind gives no data (or leaves that entry out), never a crash. Pictures are files named by the entries'
// ImageLink, looked up by their last path segment in the assets' promo/ folder (the stand-in for the
// downloads); a picture is a small document of its own: {"title": "...", "color": "#rrggbb"}.
// Store addresses percent-encode the package name; ids are cleaned before they become event names.
// Depends on: nlohmann-json, engine/core/resources.h (in the source).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

struct CPData {
    std::string package;
    std::string ImageLink;
    std::string id;
};

struct CrossPomotoinData {
    std::vector<CPData> iconAdsdata;
    std::vector<CPData> InterstatialAdsdata;
};

struct CPPicture {
    std::string title;
    glm::vec4 color{1.f};
};

struct CPTexture {
    std::optional<CPPicture> mTexture;
    std::string appPackage;
    std::string id;
    // The store's details page of appPackage.
    std::string getLink() const;
};

namespace crosspromo {

constexpr size_t kMinimumDocument = 10;
constexpr const char* kStoreDetails = "https://play.google.com/store/apps/details?id=";

// No value: no data (too short, not a document, or not an object).
std::optional<CrossPomotoinData> parse(std::string_view text);
std::string percentEncode(std::string_view text);
// Letters, digits and '_' kept, anything else '_'; at most 40 characters.
std::string cleanId(std::string_view id);
// The picture named by `link`, or none (logged) when there is no such file or it does not read.
std::optional<CPPicture> loadPicture(const std::string& link, std::string& error);

}  // namespace crosspromo
