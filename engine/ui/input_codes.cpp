/*
 * Translates between Key values and their text names through one table indexed by the enum. Lookup
 * by name is a linear, case-insensitive search; lookup by key is a bounds-checked read.
 */
#include "engine/ui/input_codes.h"

#include <array>
#include <cctype>

namespace sl {
namespace {

// In Key order; letters and digits are spelled as typed ("a", "7").
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kKeyNames = {
    "none",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u", "v",
    "w", "x", "y", "z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",
    "space", "return", "escape", "tab", "backspace", "delete", "insert", "home", "end", "pageUp", "pageDown",
    "up", "down", "left", "right",
    "leftShift", "rightShift", "leftControl", "rightControl", "leftAlt", "rightAlt",
    "minus", "equals", "leftBracket", "rightBracket", "semicolon", "apostrophe", "comma", "period", "slash",
    "backslash", "backquote",
};
// Key::Count sets the array's size, so a missing name leaves an empty last entry and fails here.
// Two swapped names in the middle would go unnoticed.
static_assert(kKeyNames.back() == "backquote", "one name per Key, in order");

// The casts matter: std::tolower is undefined for negative char values other than EOF.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

}  // namespace

// Starts at 1 to skip "none", which therefore gives Key::None like any unknown text.
Key keyFromName(std::string_view name) {
    for (size_t i = 1; i < kKeyNames.size(); ++i)
        if (sameIgnoringCase(kKeyNames[i], name)) return static_cast<Key>(i);
    return Key::None;
}

std::string_view keyName(Key key) {
    const auto i = static_cast<size_t>(key);
    return i < kKeyNames.size() ? kKeyNames[i] : std::string_view{};
}

}  // namespace sl
