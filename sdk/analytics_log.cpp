#include "sdk/analytics_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string& directory() {
    static std::string d;
    return d;
}
std::vector<std::string>& recorded() {
    static std::vector<std::string> e;
    return e;
}

// The file stays open from one event to the next: opening it was most of an event's cost, and a level's
// start and end log several in one frame. It is opened again when the folder changes, or when the file
// under that name is no longer the one held open (removed or replaced), so no event goes to a lost file.
int logFile() {
    static std::string openPath;
    static int fd = -1;
    const std::string path = AnalyticsLog::filePath();
    if (fd >= 0) {
        struct stat held {}, named {};
        if (openPath != path || ::fstat(fd, &held) != 0 || ::stat(path.c_str(), &named) != 0 ||
            held.st_ino != named.st_ino || held.st_dev != named.st_dev) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0 && !path.empty()) {
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        openPath = path;
    }
    return fd;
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
    const int fd = logFile();
    if (fd < 0) return;
    line += '\n';
    // One write per event (O_APPEND): a line is never split by another writer to the file.
    for (size_t done = 0; done < line.size();) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

const std::vector<std::string>& AnalyticsLog::events() { return recorded(); }
void AnalyticsLog::clear() { recorded().clear(); }
