#include "engine/core/preferences.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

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
    std::error_code ec;
    fs::create_directories(directory, ec);
    if (ec && !fs::is_directory(directory)) {
        Log::error("preferences: cannot create " + directory + ": " + ec.message());
        return false;
    }
    directory_ = directory;
    path_ = (fs::path(directory) / "prefs.json").string();
    load();
    return true;
}

void Preferences::close() {
    saveIfChanged();
    values_.clear();
    directory_.clear();
    path_.clear();
    dirty_ = false;
}

void Preferences::load() {
    values_.clear();
    dirty_ = false;
    std::ifstream in(path_, std::ios::binary);
    if (!in) return;  // a fresh install
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    try {
        json doc = json::parse(text.str());
        if (!doc.is_object()) throw std::runtime_error("not a JSON object");
        std::map<std::string, Value, std::less<>> loaded;
        for (const char* section : {"ints", "floats", "strings"}) {
            if (!doc.contains(section)) continue;
            const json& values = doc.at(section);
            if (!values.is_object()) throw std::runtime_error(std::string("\"") + section + "\" is not an object");
            for (auto it = values.begin(); it != values.end(); ++it) {
                const json& v = it.value();
                if (section[0] == 'i') {
                    if (!v.is_number_integer()) throw std::runtime_error("\"" + it.key() + "\" is not an integer");
                    loaded[it.key()] = v.get<int>();
                } else if (section[0] == 'f') {
                    if (!v.is_number()) throw std::runtime_error("\"" + it.key() + "\" is not a number");
                    loaded[it.key()] = v.get<float>();
                } else {
                    if (!v.is_string()) throw std::runtime_error("\"" + it.key() + "\" is not a string");
                    loaded[it.key()] = v.get<std::string>();
                }
            }
        }
        values_ = std::move(loaded);
    } catch (const std::exception& e) {
        // Keep the damaged file for a person to look at, and start from the defaults.
        std::string aside = path_ + ".damaged";
        for (int n = 1; fs::exists(aside); ++n) aside = path_ + ".damaged-" + std::to_string(n);
        std::error_code ec;
        fs::rename(path_, aside, ec);
        Log::warning("preferences: " + path_ + " is damaged (" + e.what() + "); moved to " + aside +
                     " and starting from the defaults");
        values_.clear();
    }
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
        else if (auto* f = std::get_if<float>(&value)) doc["floats"][key] = *f;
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
    if (!ok) {
        Log::error("preferences: cannot write " + temporary);
        dirty_ = true;
        return false;
    }
    if (afterTemporaryWritten) afterTemporaryWritten();
    if (std::rename(temporary.c_str(), path_.c_str()) != 0) {
        Log::error("preferences: cannot replace " + path_);
        dirty_ = true;
        return false;
    }
    // Make the rename itself durable.
    int dir = ::open(directory_.c_str(), O_RDONLY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace sl
