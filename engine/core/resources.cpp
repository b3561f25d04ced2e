/*
 * Finds text by name, trying files in the assets folder before texts registered in memory, so a
 * file overrides a built-in of the same name. Both stores are function-local statics, created on
 * first use, so other static initializers can register texts.
 */
#include "engine/core/resources.h"

#include <fstream>
#include <map>
#include <sstream>

namespace sl {
namespace {

std::string& dir() {
    static std::string d = SIGHTLINE_ASSETS_DIR;
    return d;
}

std::map<std::string, std::string, std::less<>>& builtins() {
    static std::map<std::string, std::string, std::less<>> b;
    return b;
}

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

void Resources::setAssetsDir(std::string d) { dir() = std::move(d); }
const std::string& Resources::assetsDir() { return dir(); }

std::optional<std::string> Resources::loadText(std::string_view name) {
    const std::string base = dir() + "/" + std::string(name);
    // The bare name goes first: "GameData" tries GameData, GameData.json, then GameData.txt.
    for (const char* suffix : {"", ".json", ".txt"})
        if (auto text = readFile(base + suffix)) return text;
    auto it = builtins().find(name);
    if (it != builtins().end()) return it->second;
    return std::nullopt;
}

// Registering a name again replaces its text.
void Resources::registerBuiltin(std::string name, std::string text) { builtins()[std::move(name)] = std::move(text); }

}  // namespace sl
