/*
 * Turns each event into one text line and hands it to AnalyticsLog, keeping no state itself.
 */
#include "sdk/analytics.h"

#include "sdk/analytics_log.h"

namespace sl::sdk {

void Analytics::logEvent(const std::string& name) { AnalyticsLog::record(name); }

void Analytics::logEvent(const std::string& name, const std::string& parameter, const std::string& value) {
    AnalyticsLog::record(name + " " + parameter + "=" + value);
}

}  // namespace sl::sdk
