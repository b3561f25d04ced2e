// Text resources by name: a file in the assets folder first ("GameData" is assets/GameData.json), then a
// built-in fallback for resources that must always exist.
// Depends on: the standard library only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sl {

class Resources {
public:
    // The folder searched; defaults to the build's assets folder.
    static void setAssetsDir(std::string dir);
    static const std::string& assetsDir();

    // Tries <assets>/<name>, <name>.json, <name>.txt, then the built-ins.
    static std::optional<std::string> loadText(std::string_view name);
    static void registerBuiltin(std::string name, std::string text);
};

}  // namespace sl
