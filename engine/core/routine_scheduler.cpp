/*
 * Keeps coroutines and delayed calls in one table of entries and runs those that are due in each
 * frame phase. start() takes over a coroutine's frame and runs it to its first wait; the
 * awaitables then write into its entry what it waits for, and a phase function later collects the
 * due entries and resumes them. A slot index with a generation identifies an entry, so old handles
 * stop matching once the slot is freed. Code run by a resume or a frame's destructor may call back
 * in and grow the table, so references to entries are fetched again after such calls.
 */
#include "engine/core/routine_scheduler.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/routine_frame_pool.h"

namespace sl {
namespace {
// Deadlines are sums of frame steps; this keeps a 5 s wait from slipping a frame on rounding.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

// --- awaitables -----------------------------------------------------------------------------------

void Wait::await_suspend(Routine::Handle h) const {
    // start() fills in the promise's scheduler and entry before the first resume, so an awaitable
    // can find its own entry here.
    auto& p = h.promise();
    p.scheduler->setWait(p.entry, kind, seconds);
}

// Returning false lets the coroutine go on at once, so waiting for a routine that has already
// ended costs no frame.
bool WaitForRoutine::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    if (!p.scheduler->isRunning(target)) return false;
    p.scheduler->setWaitForRoutine(p.entry, target);
    return true;
}

// Awaiting a routine hands its frame to the scheduler as a separate entry, which runs straight
// away to its first wait. If it ended there, the waiter continues without suspending. The promise
// lives in the waiter's frame, so p stays valid even if starting the child moves entries_.
bool Routine::await_suspend(Handle waiter) {
    auto& p = waiter.promise();
    RoutineHandle child = p.scheduler->startChild(p.entry, std::move(*this));
    if (!p.scheduler->isRunning(child)) return false;
    p.scheduler->setWaitForRoutine(p.entry, child);
    return true;
}

// --- names ---------------------------------------------------------------------------------------

namespace {

// Every routine and method name seen in the run, each kept once. The text lives in blocks that never move
// and the names are found through an open-addressed table; both are made with the first scheduler, so a
// name met for the first time in a frame (a character's first alert, long after the level loaded) costs
// no allocation while the first block and the table have room (hundreds of names; the game has a few
// dozen). Past that they grow, as any container would.
class NameTable {
public:
    NameTable() {
        blocks_.reserve(8);
        addBlock(kBlockBytes);
        slots_.assign(kFirstSlots, std::string_view{});
    }

    // Probes from the hashed slot to the first free one, wrapping by the mask: with 1024 slots,
    // the slot after 1023 is 0. The search ends only because some slot is free, which the
    // half-full limit ensures. The name must not be empty, since an empty view marks a free slot.
    std::string_view intern(std::string_view name) {
        std::lock_guard lock(mutex_);
        const size_t mask = slots_.size() - 1;
        size_t i = std::hash<std::string_view>{}(name) & mask;
        for (; !slots_[i].empty(); i = (i + 1) & mask)
            if (slots_[i] == name) return slots_[i];
        const std::string_view kept = store(name);
        slots_[i] = kept;
        // The 513th name makes 1026 > 1024 and doubles the table. The returned view points at the
        // text in a block, not at a slot, so growing leaves it valid.
        if (++count_ * 2 > slots_.size()) grow();
        return kept;
    }

private:
    static constexpr size_t kBlockBytes = 16 * 1024;
    static constexpr size_t kFirstSlots = 1024;  // a power of two, kept at most half full

    void addBlock(size_t bytes) {
        blocks_.push_back(std::make_unique<char[]>(bytes));
        left_ = bytes;
        next_ = blocks_.back().get();
    }

    // A name that does not fit starts a new block, of its own size if longer than 16 KB, and the
    // rest of the previous block is left unused. No terminator is stored, so readers must go by
    // the view's size.
    std::string_view store(std::string_view name) {
        if (name.size() > left_) addBlock(std::max(kBlockBytes, name.size()));
        char* at = next_;
        std::copy(name.begin(), name.end(), at);
        next_ += name.size();
        left_ -= name.size();
        return {at, name.size()};
    }

    // After the swap, old holds the previous slots and slots_ the doubled, empty table. Each name
    // is placed anew because the mask has changed; no comparison is needed as the names are
    // distinct. Runs under the lock taken by intern().
    void grow() {
        std::vector<std::string_view> old(slots_.size() * 2);
        old.swap(slots_);
        const size_t mask = slots_.size() - 1;
        for (std::string_view name : old) {
            if (name.empty()) continue;
            size_t i = std::hash<std::string_view>{}(name) & mask;
            while (!slots_[i].empty()) i = (i + 1) & mask;
            slots_[i] = name;
        }
    }

    std::mutex mutex_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* next_ = nullptr;
    size_t left_ = 0;
    std::vector<std::string_view> slots_;  // empty: a free slot (the empty name is never stored)
    size_t count_ = 0;
};

// Never destroyed: a routine may be stopped by name during static destruction.
NameTable& names() {
    static NameTable* const table = new NameTable;
    return *table;
}

}  // namespace

// The empty name, which startChild() uses, never reaches the table.
std::string_view RoutineScheduler::intern(std::string_view name) {
    if (name.empty()) return {};
    return names().intern(name);
}

// --- scheduler ------------------------------------------------------------------------------------

RoutineScheduler::RoutineScheduler(const Clock& clock) : clock_(clock) {
    routine_frames::prepare();
    names();  // the name table is made with the first world, not in the frame of the first new name
    entries_.reserve(256);
    free_.reserve(256);
    ready_.reserve(256);
}

RoutineScheduler::~RoutineScheduler() { clear(); }

// Frees running entries too, so it must not be called from inside a routine: destroying a
// coroutine that is not suspended is undefined.
void RoutineScheduler::clear() {
    for (uint32_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].inUse) free(i);
}

// Reuses the slot freed last, or appends one, which can move entries_ and invalidate every Entry
// reference held by a caller.
SlotId RoutineScheduler::allocate() {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(entries_.size());
        entries_.emplace_back();
        // Every slot can come back to the free list: room for it now, not in the frame that frees it.
        if (free_.capacity() < entries_.capacity()) free_.reserve(entries_.capacity());
    }
    Entry& e = entries_[index];
    // Only the generation survives the reset; without it an old handle could match the slot's new
    // user.
    uint32_t generation = e.generation;
    e = Entry{};
    e.generation = generation;
    e.inUse = true;
    e.sequence = nextSequence_++;
    ++live_;
    return {index, generation};
}

// Raising the generation makes old handles stale: after {3, 1} is freed, slot 3 is next handed out
// as {3, 2}.
void RoutineScheduler::free(uint32_t index) {
    Entry& e = entries_[index];
    if (!e.inUse) return;
    Routine::Handle h = e.handle;
    e.handle = {};
    e.inUse = false;
    e.running = false;
    ++e.generation;
    free_.push_back(index);
    --live_;
    // Destroying the frame runs the routine's destructors, which may call back in: the entry is already
    // released, so nothing here is touched afterwards.
    if (h) h.destroy();
}

RoutineScheduler::Entry* RoutineScheduler::entry(SlotId id) {
    if (id.index >= entries_.size()) return nullptr;
    Entry& e = entries_[id.index];
    return (e.inUse && e.generation == id.generation) ? &e : nullptr;
}

const RoutineScheduler::Entry* RoutineScheduler::entry(SlotId id) const {
    return const_cast<RoutineScheduler*>(this)->entry(id);
}

// When refusing, it returns before release(), so the frame is still the argument's. The returned
// handle may already be stale, if the routine ended in its first run.
RoutineHandle RoutineScheduler::start(Component& owner, std::string_view name, Routine routine) {
    if (refusing_) return {};
    Routine::Handle h = routine.release();
    if (!h) return {};
    SlotId id = allocate();
    Entry& e = entries_[id.index];
    e.handle = h;
    e.owner = owner.slot();
    e.name = intern(name);
    h.promise().scheduler = this;
    h.promise().entry = id;
    resume(id.index);
    return {id};
}

// The child gets the parent's owner, so stopAll() reaches it, but no name, so stopping the parent
// by name leaves the child running.
RoutineHandle RoutineScheduler::startChild(SlotId parentEntry, Routine routine) {
    Entry* parent = entry(parentEntry);
    Component* owner = parent ? componentSlots().get(parent->owner) : nullptr;
    if (!owner) return {};
    return start(*owner, {}, std::move(routine));
}

void RoutineScheduler::resume(uint32_t index) {
    Routine::Handle h = entries_[index].handle;
    uint32_t generation = entries_[index].generation;
    // While this is set, stop() only marks the entry instead of destroying a frame that is
    // executing.
    entries_[index].running = true;
    entries_[index].wait = WaitKind::None;
    h.resume();
    // The body may have started other routines: entries_ can have moved.
    Entry& e = entries_[index];
    if (!e.inUse || e.generation != generation) return;
    e.running = false;
    finishIfDone(index);
}

// An exception ends only its own routine: it is logged here and goes no further. A routine stopped
// during its run is freed here once it has suspended.
void RoutineScheduler::finishIfDone(uint32_t index) {
    Entry& e = entries_[index];
    if (e.handle.done()) {
        if (e.handle.promise().error) {
            try {
                std::rethrow_exception(e.handle.promise().error);
            } catch (const std::exception& ex) {
                Log::error("routine '" + std::string(e.name) + "' failed: " + ex.what());
            } catch (...) {
                Log::error("routine '" + std::string(e.name) + "' failed");
            }
        }
        free(index);
    } else if (e.stopped) {
        free(index);
    }
}

void RoutineScheduler::setWait(SlotId id, WaitKind kind, double seconds) {
    Entry* e = entry(id);
    if (!e) return;
    e->issuedFrame = clock_.frameCount();
    // A wait of zero or less becomes a next-frame wait, whose deadline is the current time and
    // serves only as its place in the order.
    if ((kind == WaitKind::ScaledSeconds || kind == WaitKind::RealSeconds) && seconds <= 0) kind = WaitKind::NextFrame;
    e->wait = kind;
    if (kind == WaitKind::ScaledSeconds) e->deadline = clock_.time() + seconds;
    else if (kind == WaitKind::RealSeconds) e->deadline = clock_.realtime() + seconds;
    else e->deadline = clock_.time();
}

// The deadline only orders the waiter among others. resumeTimed() collects its list before
// resuming anything, so a target that ends during a pass releases its waiter in the next one.
void RoutineScheduler::setWaitForRoutine(SlotId id, RoutineHandle target) {
    Entry* e = entry(id);
    if (!e) return;
    e->wait = WaitKind::Routine;
    e->awaited = target;
    e->issuedFrame = clock_.frameCount();
    e->deadline = clock_.time();
}

// Ignores stale handles and delayed calls, which have no coroutine handle; cancelInvoke() handles
// those.
void RoutineScheduler::stop(RoutineHandle handle) {
    Entry* e = entry(handle.id);
    if (!e || !e->handle) return;
    if (e->running) e->stopped = true;
    else free(handle.id.index);
}

void RoutineScheduler::stopByName(SlotId owner, std::string_view name) {
    for (uint32_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.inUse && e.handle && e.owner == owner && e.name == name) stop({{i, e.generation}});
    }
}

void RoutineScheduler::stopAll(SlotId owner) {
    for (uint32_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.inUse && e.handle && e.owner == owner) stop({{i, e.generation}});
    }
}

// A routine stopped while running counts as ended at once, before its frame is freed.
bool RoutineScheduler::isRunning(RoutineHandle handle) const {
    const Entry* e = entry(handle.id);
    return e && e->handle && !e->stopped;
}

bool RoutineScheduler::isRunning(SlotId owner, std::string_view name) const {
    for (const Entry& e : entries_)
        if (e.inUse && e.handle && !e.stopped && e.owner == owner && e.name == name) return true;
    return false;
}

// An entry without a coroutine handle is a delayed call. Owner and method are looked up only when
// it is due.
void RoutineScheduler::invoke(SlotId owner, std::string_view method, double delay, double repeat) {
    if (refusing_) return;
    SlotId id = allocate();
    Entry& e = entries_[id.index];
    e.owner = owner;
    e.name = intern(method);
    e.repeat = repeat;
    e.wait = WaitKind::ScaledSeconds;
    e.issuedFrame = clock_.frameCount();
    e.deadline = clock_.time() + (delay > 0 ? delay : 0);
}

void RoutineScheduler::cancelInvoke(SlotId owner, std::string_view method) {
    for (uint32_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.inUse && !e.handle && e.owner == owner && (method.empty() || e.name == method)) {
            // A call that cancels itself is only marked; runDelayedCall() frees it on return.
            if (e.running) e.stopped = true;
            else free(i);
        }
    }
}

bool RoutineScheduler::isInvoking(SlotId owner, std::string_view method) const {
    for (const Entry& e : entries_)
        if (e.inUse && !e.handle && !e.stopped && e.owner == owner && (method.empty() || e.name == method)) return true;
    return false;
}

bool RoutineScheduler::isReady(const Entry& e) const {
    if (!e.inUse || e.running || e.stopped) return false;
    switch (e.wait) {
        case WaitKind::ScaledSeconds:
            // The frame check keeps a wait from ending in the frame that began it. With the
            // epsilon, a summed time of 4.9999999999 meets a deadline of 5.
            return clock_.frameCount() > e.issuedFrame && clock_.time() + kTimeEpsilon >= e.deadline;
        case WaitKind::RealSeconds:
            return clock_.frameCount() > e.issuedFrame && clock_.realtime() + kTimeEpsilon >= e.deadline;
        case WaitKind::NextFrame:
            return clock_.frameCount() > e.issuedFrame;
        case WaitKind::Routine:
            return !isRunning(e.awaited);
        default:
            return false;
    }
}

void RoutineScheduler::runDelayedCall(uint32_t index) {
    Entry& e = entries_[index];
    uint32_t generation = e.generation;
    const std::string_view method = e.name;  // interned: valid however the call frees or reuses the entry
    SlotId owner = e.owner;
    e.running = true;
    if (Component* c = componentSlots().get(owner)) {
        if (!c->callMethod(method))
            Log::warning("delayed call: no method '" + std::string(method) + "' on " + c->componentType().name());
    }
    Entry& after = entries_[index];
    if (!after.inUse || after.generation != generation) return;
    after.running = false;
    if (after.repeat > 0 && !after.stopped) {
        // Counted from the old deadline, not from now, so late frames add no drift: a first call
        // due at 1 with repeat 0.5 is next due at 1.5 even if it ran at 1.02. After a long frame,
        // missed repeats catch up one per frame.
        after.deadline += after.repeat;
        after.issuedFrame = clock_.frameCount();
    } else {
        free(index);
    }
}

void RoutineScheduler::resumeTimed() {
    ready_.clear();
    for (uint32_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (e.wait != WaitKind::EndOfFrame && isReady(e)) ready_.push_back({e.deadline, e.sequence, i});
    }
    // Sequences are unique, so the order is total and the unstable sort cannot shuffle ties.
    std::sort(ready_.begin(), ready_.end(), [](const Ready& a, const Ready& b) {
        return a.key != b.key ? a.key < b.key : a.sequence < b.sequence;
    });
    for (size_t r = 0; r < ready_.size(); ++r) {
        const Ready ready = ready_[r];
        Entry& e = entries_[ready.index];
        // An earlier routine in this pass may have freed this slot and a new entry taken it; the
        // sequence tells them apart, as each allocation gets a new one.
        if (!e.inUse || e.sequence != ready.sequence || e.stopped || e.running) continue;
        // Entries of a destroyed owner are dropped when they come due, without running.
        if (!componentSlots().get(e.owner)) {
            free(ready.index);
            continue;
        }
        if (e.handle) resume(ready.index);
        else runDelayedCall(ready.index);
    }
}

// No frame check here: an end-of-frame wait begun in resumeTimed() ends in the same frame, while
// one begun during this pass is not in the list and waits for the next call.
void RoutineScheduler::resumeEndOfFrame() {
    ready_.clear();
    for (uint32_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (e.inUse && !e.running && !e.stopped && e.wait == WaitKind::EndOfFrame) ready_.push_back({0, e.sequence, i});
    }
    for (size_t r = 0; r < ready_.size(); ++r) {
        const Ready ready = ready_[r];
        Entry& e = entries_[ready.index];
        if (!e.inUse || e.sequence != ready.sequence || e.stopped || e.wait != WaitKind::EndOfFrame) continue;
        if (!componentSlots().get(e.owner)) {
            free(ready.index);
            continue;
        }
        // Only a coroutine can have an end-of-frame wait, since invoke() sets scaled seconds, so
        // the handle is present.
        resume(ready.index);
    }
}

}  // namespace sl
