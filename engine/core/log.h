// The engine's one log. Everything the engine and the game report goes through here, so a test can
// capture the lines (LogCapture) and a headless run can route them where it wants.
// Depends on: the standard library only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sl {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void info(std::string_view line) { write(LogLevel::Info, line); }
    static void warning(std::string_view line) { write(LogLevel::Warning, line); }
    static void error(std::string_view line) { write(LogLevel::Error, line); }
    static void write(LogLevel level, std::string_view line);

    // Replaces the sink; an empty sink restores the default (stderr). Returns the previous sink.
    static Sink setSink(Sink sink);
    // The default sink drops info lines below this level; warnings and errors always print.
    static void setMinimumLevel(LogLevel level);
};

// Collects every line written while it lives (and still forwards nothing to stderr).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view fragment) const;
    int count(std::string_view fragment) const;
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    Log::Sink previous_;
};

}  // namespace sl
