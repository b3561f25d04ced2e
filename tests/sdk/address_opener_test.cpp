/*
 * Checks which addresses may be opened and what becomes of an accepted one: it joins a list of
 * requests, goes to a record file if a folder is set, and in System mode is also handed to a
 * program or to a platform callback. The mode, program, callback, folder and list are static, so
 * the fixture sets up a known state and restores it afterwards. A small shell script plays the
 * program and leaves its arguments in a file, which shows what it was given.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "sdk/address_opener.h"

namespace sl::test {
namespace {

namespace fs = std::filesystem;

class Opener : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test processes running side by side out of each
        // other's folders. Leftovers under the same name are removed before the folder is made.
        dir = fs::temp_directory_path() / ("sl_opener_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        AddressOpener::clear();
        AddressOpener::setRecordDirectory(dir.string());
        AddressOpener::setMode(AddressOpener::Mode::Record);
    }
    void TearDown() override {
        AddressOpener::setMode(AddressOpener::Mode::Record);
        AddressOpener::setProgram("xdg-open");
        // A test may install a callback that captures its local variables by reference. It must be
        // taken out here, since those variables are gone once the test body has returned.
        AddressOpener::setSystemOpener({});
        AddressOpener::setRecordDirectory({});
        AddressOpener::clear();
        fs::remove_all(dir);
    }
    // A stand-in for the system's opener that writes how many arguments it got, then each on a line.
    std::string stubOpener() {
        const fs::path script = dir / "opener.sh";
        const fs::path out = dir / "args.txt";
        // The count overwrites args.txt and the arguments are then appended, so one call with
        // address A leaves the lines "1" and A. The stream is a temporary that closes at the end
        // of the statement, before the script is made executable and run; Linux refuses to execute
        // a file still open for writing.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" > '" << out.string()
                              << "'\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << out.string() << "'; done\n";
        ::chmod(script.c_str(), 0755);
        return script.string();
    }
    // Gives an empty list when the script has not written its file.
    std::vector<std::string> stubArguments() const {
        std::ifstream in(dir / "args.txt");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    fs::path dir;
};

// The scheme is matched whole and without regard to case, so "HTTPS" passes and "httpsx" does not.
// Something must follow the "://", and a space or line break anywhere refuses the address. The
// text must start with the scheme, so a leading "-e", which a program could take for an option, is
// refused too.
TEST_F(Opener, OnlyWebAndStoreAddressesAreAllowed) {
    struct Case {
        const char* address;
        bool allowed;
    } cases[] = {
        {"https://sightline-games.example/privacy", true},
        {"http://sightline-games.example/", true},
        {"HTTPS://SIGHTLINE-GAMES.EXAMPLE/", true},
        {"market://details?id=games.sightline.sniper", true},
        {"https://x.example/a?b=1&c=$(id);'q'|x", true},  // one argument, never seen by a shell
        {"", false},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"-e https://x.example/", false},
        {"ftp://x.example/", false},
        {"https://x.example/a b", false},
        {"https://x.example/\nrm", false},
        {"httpsx://x.example/", false},
    };
    for (const Case& c : cases) EXPECT_EQ(AddressOpener::isAllowed(c.address), c.allowed) << c.address;
    // Each character here is acceptable by itself, so the length of 3018 characters is what gets
    // it refused.
    EXPECT_FALSE(AddressOpener::isAllowed("https://x.example/" + std::string(3000, 'a')));
}

TEST_F(Opener, RecordModeKeepsTheRequestsAndWritesThemToTheDataFolder) {
    EXPECT_TRUE(AddressOpener::open("https://sightline-games.example/privacy"));
    EXPECT_TRUE(AddressOpener::open("market://details?id=games.sightline.sniper"));
    const std::vector<std::string> expected = {"https://sightline-games.example/privacy",
                                               "market://details?id=games.sightline.sniper"};
    EXPECT_EQ(AddressOpener::requests(), expected);
    // The file is read while the opener is still in use, so a request has to be on disk by the
    // time open() returns.
    std::ifstream in(AddressOpener::recordFilePath());
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), expected[0] + "\n" + expected[1] + "\n");
    EXPECT_EQ(fs::path(AddressOpener::recordFilePath()).parent_path(), dir);
}

TEST_F(Opener, ARefusedAddressIsNeitherRecordedNorOpened) {
    // System mode with a working program is set on purpose: an address that got past the check
    // would be passed to the script, which writes args.txt.
    AddressOpener::setMode(AddressOpener::Mode::System);
    AddressOpener::setProgram(stubOpener());
    LogCapture log;
    EXPECT_FALSE(AddressOpener::open("file:///etc/passwd"));
    EXPECT_TRUE(AddressOpener::requests().empty());
    EXPECT_FALSE(fs::exists(AddressOpener::recordFilePath()));
    EXPECT_TRUE(log.contains("refused"));
    EXPECT_FALSE(fs::exists(dir / "args.txt"));
}

// The opener gets the address as its one argument, byte for byte: no shell splits or expands it.
TEST_F(Opener, TheProgramGetsTheAddressAsItsOneArgument) {
    // The address is full of characters that mean something to a shell: separators, quotes, a pipe
    // and two forms of command substitution. It must still arrive unchanged.
    const std::string address = "https://x.example/a?b=1&c=$(touch%20pwned);'q'|x`id`";
    const int pid = AddressOpener::spawn(stubOpener(), address);
    ASSERT_GT(pid, 0);
    int status = 0;
    // spawn() does not wait for the program, so the test does. Reading args.txt any earlier could
    // find it missing or half written, and the wait also reaps the child.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(stubArguments(), (std::vector<std::string>{"1", address}));
    EXPECT_FALSE(fs::exists(dir / "pwned"));
}

TEST_F(Opener, AMissingOpenerIsReportedAndChangesNothingElse) {
    // A program that cannot be started is reported to the caller as -1, not as a child that starts
    // and then fails.
    EXPECT_EQ(AddressOpener::spawn((dir / "no-such-opener").string(), "https://x.example/"), -1);
    AddressOpener::setMode(AddressOpener::Mode::System);
    AddressOpener::setProgram((dir / "no-such-opener").string());
    // The capture begins after the direct spawn() call, so the message checked below comes from
    // open().
    LogCapture log;
    EXPECT_FALSE(AddressOpener::open("https://x.example/"));
    EXPECT_TRUE(log.contains("could not start"));
}

// A platform without programs (the browser) opens through its own opener: it gets each accepted address,
// never a refused one, the request is recorded as usual, and no program is started.
TEST_F(Opener, APlatformOpenerReplacesTheProgram) {
    AddressOpener::setMode(AddressOpener::Mode::System);
    AddressOpener::setProgram(stubOpener());
    std::vector<std::string> opened;
    // The callback captures this by reference, so changing it later changes what the platform
    // answers.
    bool answer = true;
    AddressOpener::setSystemOpener([&](const std::string& address) {
        opened.push_back(address);
        return answer;
    });
    EXPECT_TRUE(AddressOpener::open("https://x.example/page"));
    EXPECT_FALSE(AddressOpener::open("javascript:alert(1)"));
    answer = false;
    EXPECT_FALSE(AddressOpener::open("market://details?id=x"));  // the platform's refusal is passed on
    EXPECT_EQ(opened, (std::vector<std::string>{"https://x.example/page", "market://details?id=x"}));
    // The store address is in both lists although the platform answered false for it: a request is
    // recorded whether or not opening it succeeds. The javascript address is in neither, as it was
    // refused before either step.
    EXPECT_EQ(AddressOpener::requests(), opened);
    EXPECT_FALSE(fs::exists(dir / "args.txt"));
    // Record mode still opens nothing, platform opener or not.
    AddressOpener::setMode(AddressOpener::Mode::Record);
    EXPECT_TRUE(AddressOpener::open("https://x.example/other"));
    // open() answers true in Record mode, yet the callback's list stays at two.
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(Opener, WithoutAFolderTheRequestsStayInMemory) {
    AddressOpener::setRecordDirectory({});
    EXPECT_EQ(AddressOpener::recordFilePath(), "");  // no preference store is open in this test
    // Having no file to write to does not make the request fail.
    EXPECT_TRUE(AddressOpener::open("https://x.example/"));
    EXPECT_EQ(AddressOpener::requests().size(), 1u);
}

}  // namespace
}  // namespace sl::test
