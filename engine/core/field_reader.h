// Reading component fields out of scene documents without putting the JSON library in every header.
// A FieldReader is a view of one JSON value with the path that leads to it, so every error names the
// file, object and field. Reading the wrong kind of value throws DocumentError, which the scene loader
// turns into one clear log line and a failed load.
// Depends on: nlohmann/json_fwd.hpp (light), glm.
#pragma once

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>

#include "engine/core/checked_json.h"

namespace sl {

class GameObject;

class FieldReader {
public:
    FieldReader(const nlohmann::json& value, std::string where) : value_(&value), where_(std::move(where)) {}

    bool isNull() const;
    bool isNumber() const;
    bool isBool() const;
    bool isString() const;
    bool isArray() const;
    bool isObject() const;

    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;
    glm::vec2 asVec2() const;   // [x, y]
    glm::vec3 asVec3() const;   // [x, y, z]
    glm::vec4 asVec4() const;   // [x, y, z, w]; colours may also be "#rrggbb" or "#rrggbbaa"
    glm::quat asRotation() const;  // Euler angles in degrees [x, y, z]

    size_t size() const;
    FieldReader at(size_t index) const;
    bool has(const std::string& key) const;
    FieldReader member(const std::string& key) const;
    const nlohmann::json& json() const { return *value_; }
    const std::string& where() const { return where_; }
    [[noreturn]] void fail(const std::string& what) const;

private:
    const nlohmann::json* value_;
    std::string where_;
};

// Collected while a document loads: references are resolved only after every object exists.
class LoadContext {
public:
    using Resolver = std::function<void(GameObject* found)>;
    virtual ~LoadContext() = default;
    // `path` is "/Root/Child" from the scene's roots, or relative to the root of the document being read
    // ("" or "." is that root itself, "Child/Grandchild" below it).
    virtual void deferReference(const std::string& path, const std::string& where, Resolver resolver) = 0;
};

struct RemapTable;

}  // namespace sl
