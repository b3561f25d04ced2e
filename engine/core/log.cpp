/*
 * Sends every line to one replaceable sink, which is stderr unless another is set; LogCapture
 * swaps in its own and puts the previous one back when destroyed.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace sl {
namespace {

LogLevel g_minimum = LogLevel::Info;

void defaultSink(LogLevel level, std::string_view line) {
    if (level < g_minimum) return;
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    // The explicit length is needed because a string_view need not end in a null.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
}

Log::Sink& sink() {
    // Created on first use, so logging during static initialisation works.
    static Log::Sink s = defaultSink;
    return s;
}

}  // namespace

void Log::write(LogLevel level, std::string_view line) { sink()(level, line); }

Log::Sink Log::setSink(Sink s) {
    Sink previous = std::move(sink());
    sink() = s ? std::move(s) : Sink(defaultSink);
    return previous;
}

void Log::setMinimumLevel(LogLevel level) { g_minimum = level; }

LogCapture::LogCapture() {
    previous_ = Log::setSink([this](LogLevel, std::string_view line) { lines_.emplace_back(line); });
}

// Nested captures must end in reverse order, or a sink pointing to a dead capture is restored.
LogCapture::~LogCapture() { Log::setSink(std::move(previous_)); }

bool LogCapture::contains(std::string_view fragment) const { return count(fragment) > 0; }

int LogCapture::count(std::string_view fragment) const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace sl
