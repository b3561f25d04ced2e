/*
 * Turns the remote cross-promotion text into lists of entries, and an entry's image link into a
 * picture read from local resources. parse checks length, JSON limits and top-level kind before it
 * reads the two arrays. loadPicture reduces a link to a bare name before it asks for a resource. A
 * document that does not parse comes back as an empty optional, and a malformed entry is left out
 * while its neighbours stay.
 */
#include "services/cross_promotion.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "engine/core/checked_json.h"
#include "engine/core/resources.h"

namespace {

std::vector<CPData> entries(const nlohmann::json& doc, const char* key) {
    std::vector<CPData> out;
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_array()) return out;  // missing or wrong: empty
    for (const auto& e : *it) {
        if (!e.is_object()) continue;
        CPData d;
        // Copies the value before testing its length, so `v` can be filled although the result is
        // false; the caller then drops the whole entry.
        auto text = [&e](const char* k, std::string& v) {
            auto f = e.find(k);
            if (f == e.end() || !f->is_string()) return false;
            v = f->get<std::string>();
            return v.size() <= 2048;
        };
        // All three fields must be strings of at most 2048 bytes. An empty string passes.
        if (!text("package", d.package) || !text("ImageLink", d.ImageLink) || !text("id", d.id)) continue;
        out.push_back(std::move(d));
    }
    return out;
}

// Writes `out` only after the whole text has been checked, so a bad value leaves the caller's
// colour alone. "#ff8000" gives 1, 128/255 (about 0.502), 0 and alpha 1.
bool hexColor(const std::string& s, glm::vec4& out) {
    if (s.size() != 7 || s[0] != '#') return false;
    // Checked before std::stoi, which would throw on "zz" and read "1g" as 1.
    for (size_t i = 1; i < 7; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    auto byte = [&](size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.f; };
    out = {byte(1), byte(3), byte(5), 1.f};
    return true;
}

}  // namespace

std::string CPTexture::getLink() const { return crosspromo::kStoreDetails + crosspromo::percentEncode(appPackage); }

namespace crosspromo {

std::optional<CrossPomotoinData> parse(std::string_view text) {
    if (text.size() < kMinimumDocument) return std::nullopt;
    nlohmann::json doc;
    try {
        doc = sl::checked::parseText(text, "SDK_CP_Data", sl::checked::Limits{1u << 20, 16, 100000});
    } catch (const sl::DocumentError&) {
        return std::nullopt;
    }
    if (!doc.is_object()) return std::nullopt;
    CrossPomotoinData data;
    data.iconAdsdata = entries(doc, "iconAdsdata");
    data.InterstatialAdsdata = entries(doc, "InterstatialAdsdata");
    return data;
}

std::string percentEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Taken as unsigned char because std::isalnum is undefined for negative values and the shifts
    // below index the table. A space (0x20) becomes "%20"; a multi-byte UTF-8 character gives one
    // escape per byte.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string cleanId(std::string_view id) {
    std::string out;
    for (unsigned char c : id) {
        if (out.size() >= 40) break;
        out += std::isalnum(c) || c == '_' ? static_cast<char>(c) : '_';
    }
    return out;
}

std::optional<CPPicture> loadPicture(const std::string& link, std::string& error) {
    const size_t slash = link.find_last_of('/');
    std::string name = slash == std::string::npos ? link : link.substr(slash + 1);
    // Cuts only the last extension: "a/b/car.png" gives "car", while "car.v2.png" gives "car.v2",
    // which the loop below refuses because of its dot.
    if (const size_t dot = name.find_last_of('.'); dot != std::string::npos) name = name.substr(0, dot);
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') {
            error = "not a picture name: " + link;
            return std::nullopt;
        }
    // An empty name passes the loop above unseen, for example from a link that ends in '/'.
    if (name.empty()) {
        error = "no picture in " + link;
        return std::nullopt;
    }
    const auto text = sl::Resources::loadText("promo/" + name);
    if (!text) {
        error = "no picture " + name;
        return std::nullopt;
    }
    nlohmann::json doc;
    try {
        doc = sl::checked::parseText(*text, "promo/" + name, sl::checked::Limits{1u << 16, 8, 1000});
    } catch (const sl::DocumentError& e) {
        error = e.what();
        return std::nullopt;
    }
    if (!doc.is_object()) {
        error = "the picture " + name + " does not read";
        return std::nullopt;
    }
    CPPicture p;
    // Both fields are optional: a missing or wrong one leaves the title empty or the colour white,
    // and the picture still counts as loaded.
    if (auto t = doc.find("title"); t != doc.end() && t->is_string()) p.title = t->get<std::string>();
    if (auto c = doc.find("color"); c != doc.end() && c->is_string()) hexColor(c->get<std::string>(), p.color);
    return p;
}

}  // namespace crosspromo
