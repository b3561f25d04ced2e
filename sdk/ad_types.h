// The shapes the simulated ad formats share: a load answers an ad or a load error; a shown ad reports
// opened, closed, failed to show, impression, click and paid through its event call-backs. Each call-back
// may arrive on a worker thread (services settings): a receiver hands its work to the main thread.
// Depends on: the standard library only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace sl::sdk {

struct AdRequest {
    std::string keywords;
};

struct AdError {
    int code = 0;
    std::string message;
};

struct LoadAdError : AdError {};

struct AdValue {
    std::string currencyCode = "USD";
    int64_t valueMicros = 0;
};

struct Reward {
    std::string type = "coins";
    double amount = 1;
};

struct FullScreenContentEvents {
    std::function<void()> opened;
    std::function<void()> closed;
    std::function<void(AdError)> failedToShow;
    std::function<void()> impression;
    std::function<void()> clicked;
    std::function<void(AdValue)> paid;
};

}  // namespace sl::sdk
