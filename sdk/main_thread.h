// Which thread is the main one: the first to ask, unless set. The services' entry points that a worker's
// call-back may call hand their work to the main thread through MainThreadQueue.
// Depends on: the standard library only.
#pragma once

#include <functional>

namespace sl::sdk {

bool isMainThread();
// Runs `work` now on the main thread, or hands it over when called from another one.
void onMainThread(std::function<void()> work);

}  // namespace sl::sdk
