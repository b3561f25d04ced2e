#include "sdk/main_thread.h"

#include <thread>

#include "sdk/service_dispatcher.h"

namespace sl::sdk {

namespace {
const std::thread::id& mainId() {
    static const std::thread::id id = std::this_thread::get_id();
    return id;
}
// Fixed when the program starts, on the main thread.
[[maybe_unused]] const bool g_fixed = (mainId(), true);
}  // namespace

bool isMainThread() { return std::this_thread::get_id() == mainId(); }

void onMainThread(std::function<void()> work) {
    if (isMainThread()) work();
    else MainThreadQueue::post(std::move(work));
}

}  // namespace sl::sdk
