/*
 * Replaces a file with the newest text handed over, off the caller's thread where threads exist. A
 * snapshot passes from submit() through one waiting slot to run(), which writes it and leaves an
 * outcome to be collected. One mutex guards the slot, the flags and the outcome, and is released
 * during the disk work.
 */
#include "engine/core/preference_writer.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace sl {
namespace {

// The browser build has no threads: there the caller writes.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kBackgroundThread = false;
#else
constexpr bool kBackgroundThread = true;
#endif

std::string reason() { return std::error_code(errno, std::generic_category()).message(); }

}  // namespace

PreferenceWriter::~PreferenceWriter() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so run() cannot miss it between testing its condition and going to
        // sleep.
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void PreferenceWriter::submit(Snapshot snapshot) {
    if (!kBackgroundThread) {
        Outcome o = write(snapshot);
        std::lock_guard lock(mutex_);
        outcome_ = std::move(o);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        pending_ = std::move(snapshot);
        // The thread starts with the first snapshot, so a writer that is never used costs none.
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

void PreferenceWriter::flush() {
    std::unique_lock lock(mutex_);
    // Both tests are needed: run() empties the slot before it writes, so an empty slot alone
    // doesn't mean the text is on disk.
    idle_.wait(lock, [&] { return !pending_ && !busy_; });
}

std::optional<PreferenceWriter::Outcome> PreferenceWriter::takeOutcome() {
    std::lock_guard lock(mutex_);
    std::optional<Outcome> o = std::move(outcome_);
    outcome_.reset();
    return o;
}

void PreferenceWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return pending_ || stopping_; });
        // A waiting snapshot is tested before stopping, so the destructor's join returns only
        // after it has been written.
        if (!pending_) return;  // stopping, and everything handed over is written
        Snapshot snapshot = std::move(*pending_);
        pending_.reset();
        busy_ = true;
        lock.unlock();
        Outcome o = write(snapshot);
        lock.lock();
        busy_ = false;
        outcome_ = std::move(o);
        idle_.notify_all();
    }
}

PreferenceWriter::Outcome PreferenceWriter::write(const Snapshot& s) {
    const std::string temporary = s.path + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    bool ok = fd >= 0;
    size_t written = 0;
    while (ok && written < s.text.size()) {
        ssize_t n = ::write(fd, s.text.data() + written, s.text.size() - written);
        // A write may take only part of the text; the loop goes on from the byte after it.
        if (n <= 0) ok = false;
        else written += static_cast<size_t>(n);
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    if (!ok) {
        // The reason is read before close and unlink, which could change errno.
        Outcome failed{false, "cannot write " + temporary + " (" + reason() + ")"};
        if (fd >= 0) {
            ::close(fd);
            ::unlink(temporary.c_str());
        }
        return failed;
    }
    ::close(fd);
    if (s.afterTemporaryWritten) s.afterTemporaryWritten();
    if (std::rename(temporary.c_str(), s.path.c_str()) != 0)
        return {false, "cannot replace " + s.path + " (" + reason() + ")"};
    // Make the rename itself durable.
    int dir = ::open(s.directory.c_str(), O_RDONLY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

}  // namespace sl
