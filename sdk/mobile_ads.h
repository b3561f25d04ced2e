// The simulated ads SDK's start: initialise once with a call-back that receives the initialisation status
// (after the "adsInit" latency of the services settings, on its thread). The ad formats share the shapes
// of ad_types.h.
// Depends on: service_dispatcher.h, services_settings.h.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace sl {
class World;
}

namespace sl::sdk {

struct AdapterStatus {
    bool ready = false;
    std::string description;
};

struct InitializationStatus {
    std::map<std::string, AdapterStatus> adapters;
};

class MobileAds {
public:
    // A second call before the answer is answered with the first; after it, at once (next frame).
    static void initialize(World& world, std::function<void(InitializationStatus)> done);
    static bool initialized();
    static int initializeCalls();
    static void reset();
};

}  // namespace sl::sdk
