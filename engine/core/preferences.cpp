#include "engine/core/preferences.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

#include "engine/core/checked_json.h"
#include "engine/core/log.h"
#include "engine/core/preference_writer.h"

namespace sl {

namespace fs = std::filesystem;
using nlohmann::json;

Preferences& Preferences::store() {
    static Preferences instance;
    return instance;
}

Preferences::Preferences() = default;
Preferences::~Preferences() = default;  // the writer finishes what it was given

PreferenceWriter& Preferences::writer() {
    // A forked child has no writer thread (only the forking thread goes on): it gets a writer of its own,
    // and the parent's, whose thread is not here, is left alone rather than joined.
    if (writer_ && writerProcess_ != ::getpid()) (void)writer_.release();
    if (!writer_) {
        writer_ = std::make_unique<PreferenceWriter>();
        writerProcess_ = ::getpid();
    }
    return *writer_;
}

bool Preferences::open(const std::string& directory) {
    close();
    openError_.clear();
    writeProblem_.clear();
    saveFailureLogged_ = false;
    std::error_code ec;
    fs::create_directories(directory, ec);
    if (ec && !fs::is_directory(directory)) {
        openError_ = "cannot create the data folder " + directory + ": " + ec.message();
        Log::error("preferences: " + openError_);
        return false;
    }
    directory_ = directory;
    path_ = (fs::path(directory) / "prefs.json").string();
    if (!load()) {
        Log::error("preferences: " + openError_);
        directory_.clear();
        path_.clear();
        return false;
    }
    probeWrites();
    return true;
}

// A write that will fail later is reported now, once, instead of as every frame's failed save.
void Preferences::probeWrites() {
    const std::string probe = path_ + ".tmp";
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, "{}", 2) != 2 || ::fsync(fd) != 0) {
        writeProblem_ = "cannot write to the data folder " + directory_ + " (" + std::strerror(errno) +
                        "); progress will not be saved";
        Log::error("preferences: " + writeProblem_);
        saveFailureLogged_ = true;
    }
    if (fd >= 0) ::close(fd);
    ::unlink(probe.c_str());
}

void Preferences::close() {
    if (!flush() || dirty_) save();
    values_.clear();
    directory_.clear();
    path_.clear();
    dirty_ = false;
}

// A copy (or the file itself, moved) kept beside it for a person to look at. Returns where it went, or
// an empty string when that failed.
std::string Preferences::keepAside(bool move) {
    std::string aside = path_ + ".damaged";
    for (int n = 1; fs::exists(aside); ++n) aside = path_ + ".damaged-" + std::to_string(n);
    std::error_code ec;
    if (move) fs::rename(path_, aside, ec);
    else fs::copy_file(path_, aside, ec);
    return ec ? std::string() : aside;
}

bool Preferences::load() {
    values_.clear();
    dirty_ = false;
    std::error_code ec;
    if (!fs::exists(path_, ec)) {
        if (ec) {
            openError_ = "cannot look at " + path_ + ": " + ec.message() + "; not starting, so as not to overwrite it";
            return false;
        }
        return true;  // a fresh install
    }
    std::string text;
    {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream buffer;
        if (in) buffer << in.rdbuf();
        if (!in || in.bad() || fs::is_directory(path_)) {
            openError_ = "cannot read " + path_ + " (" + std::strerror(errno ? errno : EIO) +
                         "); not starting, so as not to overwrite the saved progress";
            return false;
        }
        text = buffer.str();
    }
    std::map<std::string, Value, std::less<>> loaded;
    std::vector<std::string> refused;
    try {
        const nlohmann::json doc = checked::parseText(text, path_);
        checked::Field root(doc, path_);
        if (!root.isObject()) root.fail("not a JSON object");
        for (const char* section : {"ints", "floats", "strings"}) {
            auto values = root.optional(section);
            if (!values) continue;
            if (!values->isObject()) values->fail("not an object");
            for (auto it = values->json().begin(); it != values->json().end(); ++it) {
                const checked::Field v = values->member(it.key());
                try {
                    if (section[0] == 'i') loaded[it.key()] = v.integer<int>();
                    else if (section[0] == 'f') loaded[it.key()] = v.numberAsFloat();
                    else loaded[it.key()] = v.string(1 << 20);
                } catch (const DocumentError&) {
                    refused.push_back(std::string(section) + "." + it.key() + " = " + checked::excerpt(v.json()));
                }
            }
        }
    } catch (const std::exception& e) {
        // Keep the damaged file for a person to look at, and start from the defaults.
        std::string aside = keepAside(true);
        if (aside.empty())
            Log::warning("preferences: " + std::string(e.what()) + "; it could not be moved aside and is left in place; "
                         "starting from the defaults");
        else
            Log::warning("preferences: " + std::string(e.what()) + "; moved to " + aside + " and starting from the defaults");
        values_.clear();
        return true;
    }
    if (!refused.empty()) {
        std::string list;
        for (const std::string& r : refused) list += (list.empty() ? "" : ", ") + r;
        std::string aside = keepAside(false);
        Log::warning("preferences: " + path_ + ": out of range, read as the defaults: " + list +
                     (aside.empty() ? "; the file could not be copied aside" : "; the file is kept as " + aside));
    }
    values_ = std::move(loaded);
    dirty_ = !refused.empty();  // written back without them at the next save; the copy keeps them
    return true;
}

int Preferences::getInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : fallback;
}

float Preferences::getFloat(std::string_view key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

std::string Preferences::getString(std::string_view key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : fallback;
}

void Preferences::set(std::string_view key, Value value) {
    if (const float* f = std::get_if<float>(&value); f && !std::isfinite(*f)) {
        // Stored as null it would make the whole file unreadable next time.
        Log::warning("preferences: " + std::string(key) + " not set: the value is not a finite number");
        return;
    }
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;
    if (it != values_.end()) it->second = std::move(value);
    else values_.emplace(std::string(key), std::move(value));
    dirty_ = true;
}

void Preferences::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void Preferences::deleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

std::string Preferences::snapshotText() const {
    json doc = {{"ints", json::object()}, {"floats", json::object()}, {"strings", json::object()}};
    for (const auto& [key, value] : values_) {
        if (auto* i = std::get_if<int>(&value)) doc["ints"][key] = *i;
        else if (auto* f = std::get_if<float>(&value)) {
            if (std::isfinite(*f)) doc["floats"][key] = *f;
        }
        else doc["strings"][key] = std::get<std::string>(value);
    }
    return doc.dump(2);
}

// A failure is logged once until a save works again, not once a frame, and the values stay marked as
// unsaved so the next save tries again.
bool Preferences::failed(const std::string& what) {
    if (!saveFailureLogged_) Log::error("preferences: " + what);
    saveFailureLogged_ = true;
    dirty_ = true;
    return false;
}

bool Preferences::collectOutcome() {
    if (!writer_ || writerProcess_ != ::getpid()) return true;
    std::optional<PreferenceWriter::Outcome> outcome = writer_->takeOutcome();
    if (!outcome) return true;
    if (!outcome->ok) return failed(outcome->error);
    saveFailureLogged_ = false;
    return true;
}

void Preferences::saveIfChanged() {
    collectOutcome();
    if (!dirty_) return;
    dirty_ = false;
    if (path_.empty()) return;  // in memory only
    writer().submit({path_, directory_, snapshotText(), afterTemporaryWritten});
}

bool Preferences::flush() {
    if (!writer_ || writerProcess_ != ::getpid()) return true;
    writer_->flush();
    return collectOutcome();
}

bool Preferences::save() {
    flush();  // a background write still running must not land after this one
    dirty_ = false;
    if (path_.empty()) return true;  // in memory only
    const PreferenceWriter::Outcome outcome =
        PreferenceWriter::write({path_, directory_, snapshotText(), afterTemporaryWritten});
    if (!outcome.ok) return failed(outcome.error);
    saveFailureLogged_ = false;
    return true;
}

}  // namespace sl
