/*
 * Keeps one process-wide list in call order; entries returns a reference to it, so later records
 * and clear show through it.
 */
#include "sdk/service_journal.h"

namespace sl::sdk {

namespace {
std::vector<JournalEntry>& journal() {
    static std::vector<JournalEntry> j;
    return j;
}
}  // namespace

void ServiceJournal::record(double at, std::string what) { journal().push_back({at, std::move(what)}); }
const std::vector<JournalEntry>& ServiceJournal::entries() { return journal(); }
void ServiceJournal::clear() { journal().clear(); }

}  // namespace sl::sdk
