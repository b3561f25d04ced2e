// Reading an enumeration from a scene document by name ("radial", "bottomToTop") or by its number, so UI
// documents stay readable. Used by the FieldTraits of the engine's enumerations (UI, rendering).
// Depends on: engine/core/field_reader.h.
#pragma once

#include <cctype>
#include <initializer_list>
#include <string>
#include <utility>

#include "engine/core/field_reader.h"

namespace sl::detail {

inline bool sameNameIgnoringCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return i == a.size() && !b[i];
}

template <class E>
void readEnumByName(const FieldReader& r, E& v, std::initializer_list<std::pair<const char*, E>> names) {
    if (r.isNumber()) {
        const int n = r.asInt();
        if (n < 0 || n >= static_cast<int>(names.size())) r.fail("value out of range");
        v = static_cast<E>(n);
        return;
    }
    const std::string s = r.asString();
    for (const auto& [name, value] : names)
        if (sameNameIgnoringCase(s, name)) {
            v = value;
            return;
        }
    std::string known;
    for (const auto& [name, value] : names) known += (known.empty() ? "" : ", ") + std::string(name);
    r.fail("unknown value '" + s + "' (one of: " + known + ")");
}

}  // namespace sl::detail
