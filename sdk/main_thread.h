// Which thread is the main one: the first to ask, unless set. The services' entry points that a worker's
// call-back may call hand their work to the main thread through MainThreadQueue.
// Depends on: the standard library only.
#pragma once

#include <functional>
#include <utility>

namespace sl::sdk {

bool isMainThread();
// Runs `work` now on the main thread, or hands it over when called from another one.
void onMainThread(std::function<void()> work);
// The same for a call-back that is answered on the main thread most of the time: there it runs straight
// away, without first being wrapped in a std::function (which allocates for a closure of any size).
template <class Work>
void runOnMainThread(Work&& work) {
    if (isMainThread()) std::forward<Work>(work)();
    else onMainThread(std::function<void()>(std::forward<Work>(work)));
}

}  // namespace sl::sdk
