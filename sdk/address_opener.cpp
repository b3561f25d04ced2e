/*
 * Checks an address, records it and, in System mode, passes it to something outside the game that
 * can open it. open() runs these steps in that order, so a refused address leaves no record and an
 * accepted one is recorded even if the start then fails. Mode, request list, record folder,
 * program and custom opener share one process-wide state.
 */
#include "sdk/address_opener.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/preferences.h"

// POSIX leaves this declaration to the program; spawn() passes it on so the child inherits our
// environment.
extern char** environ;

namespace sl {

namespace {

struct OpenerState {
    AddressOpener::Mode mode = AddressOpener::Mode::Record;
    std::vector<std::string> requests;
    std::string recordDirectory;
    std::string program = "xdg-open";
    std::function<bool(const std::string&)> systemOpener;
};

OpenerState& state() {
    static OpenerState s;
    return s;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

constexpr size_t kLongestAddress = 2048;

}  // namespace

void AddressOpener::setMode(Mode mode) { state().mode = mode; }
AddressOpener::Mode AddressOpener::mode() { return state().mode; }

bool AddressOpener::isAllowed(std::string_view address) {
    if (address.empty() || address.size() > kLongestAddress) return false;
    for (char c : address) {
        const auto u = static_cast<unsigned char>(c);
        // Refusing line breaks here also keeps the record file at one address per line. Bytes from
        // 0x80 up pass.
        if (u <= 0x20 || u == 0x7f) return false;  // spaces and control characters: not one clean address
    }
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://"),
                                    std::string_view("market://")})
        if (startsWithNoCase(address, scheme)) return address.size() > scheme.size();
    return false;
}

bool AddressOpener::open(std::string_view address) {
    if (!isAllowed(address)) {
        // The quoted part is cut at 200 characters, as a refused address can be of any length.
        Log::warning("address opener: refused \"" + std::string(address.substr(0, 200)) +
                     "\" (only http, https and market addresses open)");
        return false;
    }
    OpenerState& s = state();
    s.requests.emplace_back(address);
    const std::string file = recordFilePath();
    if (!file.empty()) {
        // File trouble is ignored: if the folder or file cannot be made, the request still stands
        // in memory and opening goes on.
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ignored);
        std::ofstream(file, std::ios::app) << address << "\n";
    }
    Log::info("address opener: " + std::string(address));
    if (s.mode == Mode::Record) return true;
    // A custom opener takes precedence over the program, and its answer becomes the result.
    if (s.systemOpener) return s.systemOpener(std::string(address));
    const int pid = spawn(s.program, std::string(address));
    if (pid < 0) {
        Log::warning("address opener: could not start " + s.program);
        return false;
    }
    // waitpid blocks until the child ends, so it runs on a detached thread and open() returns at
    // once. True therefore means the program started, not that a page appeared.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return true;
}

int AddressOpener::spawn(const std::string& program, const std::string& address) {
#if defined(__EMSCRIPTEN__)
    (void)program, (void)address;
    return -1;  // the browser starts no programs: setSystemOpener opens a tab there instead
#else
    // argv needs writable strings, hence the copies. By convention its first entry is the
    // program's own name, and a null pointer ends it.
    std::string programArg = program;
    std::string addressArg = address;
    char* argv[] = {programArg.data(), addressArg.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
    return static_cast<int>(pid);
#endif
}

const std::vector<std::string>& AddressOpener::requests() { return state().requests; }
void AddressOpener::clear() { state().requests.clear(); }

void AddressOpener::setRecordDirectory(std::string directory) { state().recordDirectory = std::move(directory); }

std::string AddressOpener::recordFilePath() {
    std::string directory = state().recordDirectory;
    // A folder set by hand wins, then the preference store's. With neither, the empty path tells
    // open() to write no file.
    if (directory.empty()) {
        const std::string& store = Preferences::store().filePath();
        if (store.empty()) return {};
        directory = std::filesystem::path(store).parent_path().string();
    }
    return (std::filesystem::path(directory) / "opened_addresses.log").string();
}

void AddressOpener::setSystemOpener(std::function<bool(const std::string&)> opener) {
    state().systemOpener = std::move(opener);
}

void AddressOpener::setProgram(std::string program) { state().program = std::move(program); }
const std::string& AddressOpener::program() { return state().program; }

}  // namespace sl
