// Checked reads of fields from an untrusted JSON document, on the engine's checked reading path: each
// read takes the field when it is present and of the right kind and in range, and otherwise keeps the
// caller's default and notes one problem naming the field. Nothing here throws; a document that does not
// parse (or is too large or too deep) is one problem.
// Depends on: nlohmann-json, engine/core/checked_json.h (in the source).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace sl::sdk {

class JsonFields {
public:
    // Parses `text`; ok() is false (with one problem) when it does not parse or is not an object.
    JsonFields(std::string_view text, std::string source);
    // Reads inside an object of another reader; problems go to the parent's list.
    JsonFields(const nlohmann::json& object, std::string path, std::vector<std::string>* problems);

    bool ok() const { return ok_; }
    bool has(const char* key) const;
    // An object member as a reader of its own; an absent member reads as an empty object.
    JsonFields child(const char* key);

    void read(const char* key, bool& out);
    void read(const char* key, double& out, double min, double max);
    void read(const char* key, int64_t& out, int64_t min, int64_t max);
    void read(const char* key, std::string& out, size_t maxLength = 1 << 20);
    // One of `choices`; its index.
    void readChoice(const char* key, int& out, std::initializer_list<const char*> choices);

    const nlohmann::json& object() const { return *object_; }
    const std::vector<std::string>& problems() const { return *problems_; }
    void problem(const std::string& what);
    std::string pathOf(const char* key) const;

private:
    const nlohmann::json* find(const char* key) const;
    template <class Read>
    void checkedRead(const char* key, Read read);

    nlohmann::json owned_;
    const nlohmann::json* object_ = &owned_;
    std::string path_;
    std::vector<std::string> ownProblems_;
    std::vector<std::string>* problems_ = &ownProblems_;
    bool ok_ = true;
};

}  // namespace sl::sdk
