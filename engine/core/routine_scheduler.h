// Runs the world's timed routines and delayed calls by name.
// Rules (the game relies on them):
// - A routine belongs to the component it was started on and runs synchronously up to its first wait.
// - A wait of 0 or less resumes in the next frame. Scaled waits are frozen at time scale 0.
// - Routines whose waits end in the same frame resume in order of their deadlines, ties in the order they
//   were started. Each routine resumes at most once per frame.
// - Stop by name stops every routine of that name on that component; stopping what is not running does
//   nothing; a routine stopped while it runs continues to its next wait and is freed there. A waiter on a
//   routine resumes when that routine ends or is stopped.
// - Delayed calls count scaled seconds and are ordered like routines.
// Depends on: routine.h, slot_table.h, method_arg.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/method_arg.h"
#include "engine/core/routine.h"
#include "engine/core/slot_table.h"

namespace sl {

class Clock;
class Component;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Clock& clock);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle start(Component& owner, std::string_view name, Routine routine);
    void stop(RoutineHandle handle);
    void stopByName(SlotId owner, std::string_view name);
    void stopAll(SlotId owner);
    // Routine and method names are kept once for the whole run, in a table made with the first
    // scheduler: starting a routine by any name allocates nothing (until hundreds of names are known),
    // and the name stays valid however its entry is freed or reused.
    static std::string_view intern(std::string_view name);
    bool isRunning(RoutineHandle handle) const;
    bool isRunning(SlotId owner, std::string_view name) const;

    void invoke(SlotId owner, std::string_view method, double delay, double repeat);
    void cancelInvoke(SlotId owner, std::string_view method);  // empty name: all of that owner
    bool isInvoking(SlotId owner, std::string_view method) const;

    // Frame phases.
    void resumeTimed();       // scaled and real waits, next frame, routine waits, delayed calls
    void resumeEndOfFrame();  // end-of-frame waits
    // Drops every routine and delayed call (world shutdown).
    void clear();

    // While set, start() does nothing (scene tear-down).
    void setRefusingStarts(bool refuse) { refusing_ = refuse; }
    size_t liveCount() const { return live_; }

    // Used by the awaitables.
    void setWait(SlotId entry, WaitKind kind, double seconds);
    void setWaitForRoutine(SlotId entry, RoutineHandle target);
    RoutineHandle startChild(SlotId parentEntry, Routine routine);

private:
    struct Entry {
        Routine::Handle handle;  // empty for a delayed call
        SlotId owner;
        std::string_view name;   // routine name, or the method of a delayed call (interned)
        uint64_t sequence = 0;
        uint32_t generation = 1;
        WaitKind wait = WaitKind::None;
        double deadline = 0;
        uint64_t issuedFrame = 0;
        RoutineHandle awaited;
        double repeat = 0;
        bool inUse = false, running = false, stopped = false;
    };
    struct Ready {
        double key;
        uint64_t sequence;
        uint32_t index;
    };

    SlotId allocate();
    void free(uint32_t index);
    Entry* entry(SlotId id);
    const Entry* entry(SlotId id) const;
    bool isReady(const Entry& e) const;
    void resume(uint32_t index);
    void runDelayedCall(uint32_t index);
    void finishIfDone(uint32_t index);

    const Clock& clock_;
    std::vector<Entry> entries_;
    std::vector<uint32_t> free_;
    std::vector<Ready> ready_;
    uint64_t nextSequence_ = 1;
    size_t live_ = 0;
    bool refusing_ = false;
};

}  // namespace sl
