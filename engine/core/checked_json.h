// The one way to read a document that comes from outside the program (scripts, scenes, levels, prefabs,
// game data, preferences, settings, remote documents). How to use it:
//   1. nlohmann::json doc = checked::readFile(path);  // or checked::parseText(text, "name for messages")
//      Every library error (syntax, a number too large for a double, bad UTF-8), a file too large, nested
//      too deep or holding too many values becomes one sl::DocumentError whose message names the file
//      and the place ("levels/level01.json: at objects[3].position[0]: number out of range (1e400)").
//   2. Wrap the part you read: checked::Field root(doc, path); then root.member("steps"), .at(i),
//      .optional("until") carry the object and field path into every message.
//   3. Read values only through the typed, range-checked reads: f.number(lo, hi) (finite, inside the
//      bounds), f.integer<int>(lo, hi) (whole, inside the bounds and the type), f.boolean(), f.string(max).
//   4. Catch sl::DocumentError once where the document is loaded and report e.what(). Nothing else from
//      the JSON library escapes these functions; messages quote at most a short excerpt of a bad value.
// Depends on: nlohmann/json_fwd.hpp (light).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sl {

class DocumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace checked {

struct Limits {
    size_t maxBytes = 32u << 20;     // the whole text
    size_t maxDepth = 64;            // arrays and objects inside each other
    size_t maxValues = 2'000'000;    // every value, container or not
};

// Parses `text`; `source` names it in messages (usually the file path).
nlohmann::json parseText(std::string_view text, const std::string& source, const Limits& limits = {});
// Reads and parses a file; a file that cannot be opened or read is a DocumentError too.
nlohmann::json readFile(const std::string& path, const Limits& limits = {});

// A short, safe description of a value for a message: numbers and short strings as they are, long
// strings cut, arrays and objects by kind only (never dumped whole).
std::string excerpt(const nlohmann::json& value);

// A view of one value in a parsed document with the place it came from. Cheap to copy; the document
// must outlive it.
class Field {
public:
    // `where` names the file and object ("level01.json: object 'Player'"); fields below are appended.
    Field(const nlohmann::json& value, std::string where) : value_(&value), where_(std::move(where)) {}

    bool isNull() const;
    bool isNumber() const;
    bool isBool() const;
    bool isString() const;
    bool isArray() const;
    bool isObject() const;
    size_t size() const;  // elements of an array or members of an object, else 0

    bool has(std::string_view key) const;                       // an object with that member
    Field member(std::string_view key) const;                   // fails when missing or not an object
    std::optional<Field> optional(std::string_view key) const;  // nothing when missing
    Field at(size_t index) const;                               // fails when not an array or too short
    // Fails on the first member whose name is not listed.
    void allowOnly(std::initializer_list<std::string_view> keys) const;

    double number(double lo = -std::numeric_limits<double>::max(),
                  double hi = std::numeric_limits<double>::max()) const;
    float numberAsFloat(float lo = -std::numeric_limits<float>::max(),
                        float hi = std::numeric_limits<float>::max()) const;
    template <class Int>
    Int integer(Int lo = std::numeric_limits<Int>::min(), Int hi = std::numeric_limits<Int>::max()) const {
        return static_cast<Int>(integer64(static_cast<int64_t>(lo), static_cast<int64_t>(hi)));
    }
    bool boolean() const;
    std::string string(size_t maxLength = 4096) const;

    const nlohmann::json& json() const { return *value_; }
    // "file: object 'X' field a.b[2]"
    std::string where() const;
    [[noreturn]] void fail(const std::string& problem) const;

private:
    Field(const nlohmann::json& value, std::string where, std::string path)
        : value_(&value), where_(std::move(where)), path_(std::move(path)) {}
    int64_t integer64(int64_t lo, int64_t hi) const;

    const nlohmann::json* value_;
    std::string where_;
    std::string path_;
};

}  // namespace checked
}  // namespace sl
