/*
 * Schedules a start-up answer whose delay and outcome come from the settings, and keeps the
 * started flag and call count in one process-wide state.
 */
#include "sdk/mobile_ads.h"

#include "sdk/service_dispatcher.h"
#include "sdk/services_settings.h"

namespace sl::sdk {

namespace {
struct AdsState {
    bool initialized = false;
    int calls = 0;
};
AdsState& state() {
    static AdsState s;
    return s;
}
}  // namespace

void MobileAds::initialize(World& world, std::function<void(InitializationStatus)> done) {
    // Counted when asked, not when answered, so calls still waiting are included.
    ++state().calls;
    CallSettings call = ServicesSettings::current().adsInit;
    if (state().initialized) call.latency = 0;
    // Failure has no error path of its own: it reaches the caller as an adapter that is not ready,
    // with the configured message.
    const bool ready = !call.fails;
    const std::string description = call.fails ? call.message : "Ready";
    ServiceDispatcher::of(world).schedule(
        call, [] { state().initialized = true; },
        [done = std::move(done), ready, description] {
            InitializationStatus status;
            status.adapters["sightline.simulated"] = {ready, description};
            if (done) done(status);
        });
}

bool MobileAds::initialized() { return state().initialized; }
int MobileAds::initializeCalls() { return state().calls; }
void MobileAds::reset() { state() = AdsState{}; }

}  // namespace sl::sdk
