// What the simulated services showed and how they were answered (a consent form, a review flow, a
// prompt), with the moment in the world's real time: headless runs list these in their report's
// timeline, tests read them. Main thread only.
// Depends on: the standard library only.
#pragma once

#include <string>
#include <vector>

namespace sl::sdk {

struct JournalEntry {
    double at = 0;  // world real seconds
    std::string what;
};

class ServiceJournal {
public:
    static void record(double at, std::string what);
    static const std::vector<JournalEntry>& entries();
    static void clear();
};

}  // namespace sl::sdk
