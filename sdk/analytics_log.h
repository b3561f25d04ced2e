// The analytics events the game logs, in order: kept in memory for the run (the headless report lists
// them) and appended, one event name per line, to analytics.log in the data folder when one is set.
// Names are written as given; a line break in a name is replaced so one line stays one event.
// Depends on: the standard library only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class AnalyticsLog {
public:
    static void setDirectory(std::string directory);  // empty: memory only
    static void record(std::string_view event);
    static const std::vector<std::string>& events();
    static void clear();
    static std::string filePath();
};
