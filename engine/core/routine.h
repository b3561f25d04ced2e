// Timed routines as C++20 coroutines. A routine is a member function returning Routine that co_awaits
// waits:
//     Routine Door::openSlowly() {
//         co_await waitSeconds(0.5);        // scaled time: frozen while the time scale is 0
//         co_await waitRealSeconds(1.0);    // real time
//         co_await nextFrame();
//         co_await endOfFrame();
//         co_await otherRoutine();          // starts it on the same component and waits for its end
//     }
// It is started through a component (Component::startRoutine), which owns it; the rules for order and
// stopping live in RoutineScheduler. Capture nothing by reference in a lambda routine: its frame outlives
// the call.
// Depends on: the standard library only.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>

#include "engine/core/routine_frame_pool.h"
#include "engine/core/slot_table.h"

namespace sl {

class RoutineScheduler;

enum class WaitKind : uint8_t { None, ScaledSeconds, RealSeconds, NextFrame, EndOfFrame, Routine };

// Identifies a started routine; reads as not running once it has ended or been stopped.
struct RoutineHandle {
    SlotId id;
    bool valid() const { return id.valid(); }
    friend bool operator==(RoutineHandle a, RoutineHandle b) { return a.id == b.id; }
};

class Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        SlotId entry;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        std::exception_ptr error;
        // Frames come from a pool of reused blocks: routines start every shot and every wave.
        static void* operator new(std::size_t size) { return routine_frames::allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { routine_frames::release(frame, size); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine over to the scheduler.
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

    // `co_await routine` inside another routine: start it on the same owner and wait for its end.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle waiter);
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

// A wait in scaled or real seconds, a frame, or the end of the frame.
struct Wait {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

inline Wait waitSeconds(double seconds) { return {WaitKind::ScaledSeconds, seconds}; }
inline Wait waitRealSeconds(double seconds) { return {WaitKind::RealSeconds, seconds}; }
inline Wait nextFrame() { return {WaitKind::NextFrame, 0}; }
inline Wait endOfFrame() { return {WaitKind::EndOfFrame, 0}; }

// Waits for a routine started elsewhere to end (or be stopped).
struct WaitForRoutine {
    RoutineHandle target;
    bool await_ready() const noexcept { return !target.valid(); }
    bool await_suspend(Routine::Handle h) const;  // false (go on at once) when it is not running
    void await_resume() const noexcept {}
};
inline WaitForRoutine waitFor(RoutineHandle h) { return {h}; }

}  // namespace sl
