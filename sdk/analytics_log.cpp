#include "sdk/analytics_log.h"

#include <fstream>

namespace {
std::string& directory() {
    static std::string d;
    return d;
}
std::vector<std::string>& recorded() {
    static std::vector<std::string> e;
    return e;
}
}  // namespace

void AnalyticsLog::setDirectory(std::string d) { directory() = std::move(d); }

std::string AnalyticsLog::filePath() { return directory().empty() ? std::string() : directory() + "/analytics.log"; }

void AnalyticsLog::record(std::string_view event) {
    std::string line(event);
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    recorded().push_back(line);
    if (directory().empty()) return;
    std::ofstream out(filePath(), std::ios::app);
    out << line << '\n';
}

const std::vector<std::string>& AnalyticsLog::events() { return recorded(); }
void AnalyticsLog::clear() { recorded().clear(); }
