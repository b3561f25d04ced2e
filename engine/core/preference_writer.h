// Writes the preference file off the frame thread. The store hands over a snapshot of its text and goes on;
// one background thread replaces the file with the latest snapshot it was given (snapshots handed over
// while it writes are merged: only the newest is written). Every write is atomic: a temporary file beside
// the real one, written whole and flushed to the disk, then renamed over it, and the folder flushed so the
// rename lasts. A kill at any moment leaves the old file or the new one, never a torn one. The thread never
// logs (the log is the main thread's): the outcome of its last write is collected by the store.
// A build without threads (the browser) writes in the caller, at once.
// Depends on: the standard library only.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace sl {

class PreferenceWriter {
public:
    struct Snapshot {
        std::string path;       // the file replaced
        std::string directory;  // its folder, flushed after the rename
        std::string text;
        // Tests: called after the temporary file is written and flushed, before the rename.
        std::function<void()> afterTemporaryWritten;
    };
    struct Outcome {
        bool ok = true;
        std::string error;  // what failed, with the system's reason
    };

    PreferenceWriter() = default;
    // Writes what is still waiting, then stops the thread.
    ~PreferenceWriter();
    PreferenceWriter(const PreferenceWriter&) = delete;
    PreferenceWriter& operator=(const PreferenceWriter&) = delete;

    // Queues `snapshot`, replacing one that is still waiting; returns at once.
    void submit(Snapshot snapshot);
    // Waits until every snapshot handed over is on disk (or failed).
    void flush();
    // The outcome of the last write finished since the previous call, if any.
    std::optional<Outcome> takeOutcome();

    // The atomic write itself, on the calling thread.
    static Outcome write(const Snapshot& snapshot);

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<Snapshot> pending_;
    std::optional<Outcome> outcome_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace sl
