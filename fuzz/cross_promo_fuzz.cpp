// The cross-promotion document: any text is data or no data, never a crash; every store address built
// from it is one the address opener accepts, and every event id is clean.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "sdk/address_opener.h"
#include "services/cross_promotion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        sl::Log::setSink([](sl::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto doc = crosspromo::parse(text);
    if (!doc) return 0;
    for (const auto* list : {&doc->iconAdsdata, &doc->InterstatialAdsdata})
        for (const CPData& e : *list) {
            CPTexture t{std::nullopt, e.package, e.id};
            if (!sl::AddressOpener::isAllowed(t.getLink())) std::abort();
            for (char c : crosspromo::cleanId(e.id))
                if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') std::abort();
            std::string error;
            (void)crosspromo::loadPicture(e.ImageLink, error);
        }
    return 0;
}
