// The simulated analytics service: events by name, with at most one string parameter. Each goes to
// AnalyticsLog (memory and analytics.log in the data folder): a plain event as its name, a parameterised
// one as "name parameter=value".
// Depends on: analytics_log.h.
#pragma once

#include <string>

namespace sl::sdk {

class Analytics {
public:
    static void logEvent(const std::string& name);
    static void logEvent(const std::string& name, const std::string& parameter, const std::string& value);
};

}  // namespace sl::sdk
