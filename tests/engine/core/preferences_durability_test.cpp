// Kills a process that keeps saving progress with SIGKILL at random moments, hundreds of times, and checks
// after each kill that the store opens cleanly and holds at least the last save the process was told
// had succeeded.
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/core/preferences.h"

namespace sl {
namespace {

namespace fs = std::filesystem;

// How the child saves: in its own thread (save()), or handed to the background writer and acknowledged
// once flush() says it is on disk.
enum class SaveWay { Now, InBackground };

// The child: saves Coins = 1, 2, 3 ... and reports each one acknowledged through the pipe.
[[noreturn]] void saveForEver(const std::string& dir, int reportFd, int32_t from, SaveWay way) {
    Preferences& store = Preferences::store();
    if (!store.open(dir)) _exit(3);
    for (int32_t coins = from;; ++coins) {
        store.setInt("Coins", coins);
        store.setString("Note", std::string(static_cast<size_t>(coins % 200), 'x'));  // the file changes size
        if (way == SaveWay::Now) {
            if (!store.save()) _exit(4);
        } else {
            store.saveIfChanged();
            if (coins % 3 != 0) continue;  // some hand-overs merge with the next one, unacknowledged
            if (!store.flush()) _exit(4);
        }
        if (::write(reportFd, &coins, sizeof coins) != sizeof coins) _exit(5);
    }
}

class PreferencesDurability : public ::testing::TestWithParam<SaveWay> {};

INSTANTIATE_TEST_SUITE_P(BothWays, PreferencesDurability, ::testing::Values(SaveWay::Now, SaveWay::InBackground),
                         [](const auto& info) { return info.param == SaveWay::Now ? "Now" : "InBackground"; });

TEST_P(PreferencesDurability, NoAcknowledgedSaveIsLostToAKillAtAnyMoment) {
    // A kill (not a power cut) leaves the page cache: memory-backed files test the same and skip the
    // disk's slow flushes, so hundreds of kills fit in a few seconds.
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path dir = base / ("sl_durability_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    Preferences::store().close();
    std::mt19937 random(20);
    std::uniform_int_distribution<int> delayMicroseconds(0, 3000);
    LogCapture quiet;
    int kills = 0, losses = 0;
    int32_t acknowledged = 0;
    const auto start = std::chrono::steady_clock::now();
    // At least 50 kills however slow the machine (a sanitizer build on two busy cores may manage only a
    // few dozen a second), then more while the few seconds last, up to 300.
    const auto wantMore = [&] {
        return kills < 50 || (kills < 300 && std::chrono::steady_clock::now() - start < std::chrono::seconds(3));
    };
    while (wantMore()) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            saveForEver(dir.string(), fds[1], acknowledged + 1, GetParam());
        }
        ::close(fds[1]);
        // Once it is saving, a kill at a random moment of its saves.
        int32_t value = 0;
        if (::read(fds[0], &value, sizeof value) == sizeof value) acknowledged = value;
        ::usleep(static_cast<useconds_t>(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving process stopped by itself: " << WEXITSTATUS(status);
        while (::read(fds[0], &value, sizeof value) == sizeof value) acknowledged = value;
        ::close(fds[0]);
        ++kills;

        ASSERT_TRUE(Preferences::store().open(dir.string()));
        const int32_t stored = Preferences::store().getInt("Coins", 0);
        if (stored < acknowledged) ++losses;
        Preferences::store().close();
        for (const auto& e : fs::directory_iterator(dir))
            ASSERT_EQ(e.path().filename().string().find("damaged"), std::string::npos) << "a damaged store after kill " << kills;
    }
    std::cout << "[ durability ] " << kills << " kills, " << losses << " acknowledged saves lost, last acknowledged "
              << acknowledged << "\n";
    RecordProperty("kills", kills);
    EXPECT_EQ(losses, 0);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sl
