// Opens web and store addresses outside the game: the game's store page, the maker's listing, social and
// privacy pages, promoted games. Only "http://", "https://" and the store's own "market://" addresses are
// accepted, without spaces or control characters; anything else is refused with one log line, so no
// settings document or remote value can make the game open a local file or start a program.
//
// Two modes. Record (the default: tests, headless runs, screenshots) keeps every accepted request in
// memory and appends it, one address per line, to opened_addresses.log in the data folder (the folder of
// the preference store unless another is set). System (the desktop window) records the same way and also
// starts the system's opener (xdg-open) with the address as its one argument: posix_spawnp, never a shell,
// and a small thread reaps the child so no zombie is left behind. Where no program can be started (the
// browser build) the platform sets an opener of its own instead (setSystemOpener: a new tab).
// Depends on: engine/core/log.h, preferences.h; POSIX spawn (in the source only).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sl {

class AddressOpener {
public:
    enum class Mode { Record, System };

    static void setMode(Mode mode);
    static Mode mode();

    // Accepts and records the address (System mode: and starts the opener). False when it is refused, or
    // when the opener could not be started.
    static bool open(std::string_view address);
    static bool isAllowed(std::string_view address);

    // Accepted requests of this run, in order.
    static const std::vector<std::string>& requests();
    static void clear();

    // Where opened_addresses.log goes; empty (the default): the preference store's folder, when open.
    static void setRecordDirectory(std::string directory);
    static std::string recordFilePath();

    // How System mode opens an address where no program can be started (the browser: a new tab); unset
    // (the default), it starts program() with spawn().
    static void setSystemOpener(std::function<bool(const std::string&)> opener);

    // The program started in System mode ("xdg-open"), looked up on PATH.
    static void setProgram(std::string program);
    static const std::string& program();

    // Starts `program` with `address` as its only argument, without a shell, and returns its process id
    // (-1 when it could not be started). The caller reaps it; open() hands it to a reaper thread.
    static int spawn(const std::string& program, const std::string& address);
};

}  // namespace sl
