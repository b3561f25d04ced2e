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

namespace sl {

namespace fs = std::filesystem;
using nlohmann::json;

Preferences& Preferences::store() {
    static Preferences instance;
    return instance;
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
    saveIfChanged();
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

bool Preferences::save() {
    dirty_ = false;
    if (path_.empty()) return true;  // in memory only
    json doc = {{"ints", json::object()}, {"floats", json::object()}, {"strings", json::object()}};
    for (const auto& [key, value] : values_) {
        if (auto* i = std::get_if<int>(&value)) doc["ints"][key] = *i;
        else if (auto* f = std::get_if<float>(&value)) {
            if (std::isfinite(*f)) doc["floats"][key] = *f;
        }
        else doc["strings"][key] = std::get<std::string>(value);
    }
    const std::string text = doc.dump(2);
    const std::string temporary = path_ + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    bool ok = fd >= 0;
    size_t written = 0;
    while (ok && written < text.size()) {
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0) ok = false;
        else written += static_cast<size_t>(n);
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    if (fd >= 0) ::close(fd);
    // A failure is logged once until a save works again, not once a frame.
    auto failed = [&](const std::string& what) {
        if (!saveFailureLogged_) Log::error("preferences: " + what + " (" + std::strerror(errno) + ")");
        saveFailureLogged_ = true;
        dirty_ = true;
        return false;
    };
    if (!ok) {
        if (fd >= 0) ::unlink(temporary.c_str());
        return failed("cannot write " + temporary);
    }
    if (afterTemporaryWritten) afterTemporaryWritten();
    if (std::rename(temporary.c_str(), path_.c_str()) != 0) return failed("cannot replace " + path_);
    saveFailureLogged_ = false;
    // Make the rename itself durable.
    int dir = ::open(directory_.c_str(), O_RDONLY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace sl
