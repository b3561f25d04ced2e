/*
 * Loads a file whole, and saves one by filling a temporary file next to the target and renaming it
 * into place. Failures are told through the return value and a message, which is left untouched on
 * success.
 */
#include "engine/core/baked_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace sl {

BakedRead readBakedFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& why) {
    bytes.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "no file " + path;
        return BakedRead::Missing;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        why = "cannot read " + path;
        bytes.clear();
        return BakedRead::Unreadable;
    }
    return BakedRead::Read;
}

bool writeBakedFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The result is not looked at here: if the folder is missing, opening the temporary file fails
    // below.
    if (const fs::path folder = fs::path(path).parent_path(); !folder.empty()) fs::create_directories(folder, ec);
    const std::string temporary = path + ".tmp";
    {
        // The inner scope closes the stream before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out || !out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
            error = "cannot write " + temporary;
            return false;
        }
    }
    fs::rename(temporary, path, ec);
    if (ec) {
        error = "cannot replace " + path + ": " + ec.message();
        // Reuses ec, so the message has to be built first.
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace sl
