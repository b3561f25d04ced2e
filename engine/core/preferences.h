// The persistent store of integers, floats and strings (progress and settings). One store per process,
// in memory until open() gives it a folder (the runner's --data-dir; tests use a temporary folder).
// The world calls saveIfChanged() once per frame: what changed in the frame is handed to a background
// writer (PreferenceWriter), so the frame never waits for the disk, and is on disk a few milliseconds
// later; flush() waits for it (the store flushes when the application loses focus and when it is closed).
// save() writes in the caller and is durable when it returns. Every write is atomic (temporary file, flush,
// rename over the old one), so a kill at any moment leaves either the old file or the new one. A damaged file is moved aside, with one log line, and the store
// starts from the defaults. A value out of range for its kind (an integer outside 32 bits, a float that
// is not finite or too large for a float, a value of the wrong kind) reads as the default for that key,
// with the file copied aside and one log line; the other values are kept. A file that exists but cannot
// be read stops open() (the caller stops the launch) rather than being overwritten by the defaults. A data
// folder that cannot be written is found at open() and reported once (writeProblem()); a save that
// fails is logged once until a save succeeds again. Non-finite floats are never stored. Main thread only.
// Depends on: preference_writer (the background writes), the standard library.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace sl {

class PreferenceWriter;

class Preferences {
public:
    using Value = std::variant<int, float, std::string>;

    static Preferences& store();

    // Loads <directory>/prefs.json (creating the folder if needed). False (with openError()) when the
    // folder cannot be made or the file exists but cannot be read; a missing file is a fresh install, a
    // damaged one is moved aside.
    bool open(const std::string& directory);
    const std::string& openError() const { return openError_; }
    // Empty while the folder takes writes; else what failed, found when the store was opened.
    const std::string& writeProblem() const { return writeProblem_; }
    // Saves what changed and goes back to an in-memory store with no values.
    void close();
    const std::string& filePath() const { return path_; }

    int getInt(std::string_view key, int fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0.f) const;
    std::string getString(std::string_view key, const std::string& fallback = {}) const;
    void setInt(std::string_view key, int value) { set(key, value); }
    void setFloat(std::string_view key, float value) { set(key, value); }
    void setString(std::string_view key, std::string value) { set(key, std::move(value)); }
    bool hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }
    void deleteKey(std::string_view key);
    void deleteAll();

    // Writes now, in the caller, after any background write still running. False when the write failed
    // (logged).
    bool save();
    // Hands the values to the background writer if anything changed since the last hand-over (or the last
    // background write failed) and returns at once.
    void saveIfChanged();
    // Waits until everything handed to the background writer is on disk. False when its last write failed
    // (logged once, and handed over again at the next saveIfChanged()).
    bool flush();
    bool hasUnsavedChanges() const { return dirty_; }
    const std::map<std::string, Value, std::less<>>& values() const { return values_; }

    // Tests: called after the temporary file is written and flushed, before the rename (on the writer's
    // thread for a background write).
    std::function<void()> afterTemporaryWritten;

    ~Preferences();

private:
    Preferences();
    std::string snapshotText() const;
    PreferenceWriter& writer();
    // Logs (once) and marks for another try the background write that failed, if one did.
    bool collectOutcome();
    bool failed(const std::string& what);

    void set(std::string_view key, Value value);
    bool load();
    std::string keepAside(bool move);
    void probeWrites();

    std::map<std::string, Value, std::less<>> values_;
    std::string directory_;
    std::string path_;
    std::string openError_;
    std::string writeProblem_;
    bool dirty_ = false;
    bool saveFailureLogged_ = false;
    std::unique_ptr<PreferenceWriter> writer_;
    int writerProcess_ = 0;  // the process whose thread the writer runs on
};

}  // namespace sl
