/*
 * Wraps a parsed JSON object so that faults are collected as messages while the caller's defaults
 * stay in place. The reader made from text owns the document and the problem list; child readers
 * borrow both, so they must not outlive it. The typed reads share checkedRead, which turns a
 * document error into one entry in that list.
 */
#include "sdk/json_fields.h"

#include "engine/core/checked_json.h"

namespace sl::sdk {

namespace {
// Static because a child reader keeps a pointer to its object, which has to stay valid after child
// returns.
const nlohmann::json& emptyObject() {
    static const nlohmann::json e = nlohmann::json::object();
    return e;
}
}  // namespace

JsonFields::JsonFields(std::string_view text, std::string source) : path_(std::move(source)) {
    // The checked reader bounds the size, depth and values of the text and names the place of a fault.
    try {
        owned_ = checked::parseText(text, path_);
    } catch (const DocumentError& e) {
        ok_ = false;
        problem(path_ + ": not a JSON object (" + e.what() + ")");
        // An empty object lets later reads run as usual: they find no key, keep their defaults and
        // add no further problems.
        owned_ = nlohmann::json::object();
        return;
    }
    if (!owned_.is_object()) {
        ok_ = false;
        problem(path_ + ": not a JSON object");
        owned_ = nlohmann::json::object();
    }
}

JsonFields::JsonFields(const nlohmann::json& object, std::string path, std::vector<std::string>* problems)
    : object_(&object), path_(std::move(path)), problems_(problems) {}

void JsonFields::problem(const std::string& what) { problems_->push_back(what); }

std::string JsonFields::pathOf(const char* key) const { return path_ + "." + key; }

const nlohmann::json* JsonFields::find(const char* key) const {
    auto it = object_->find(key);
    return it == object_->end() ? nullptr : &*it;
}

bool JsonFields::has(const char* key) const { return find(key) != nullptr; }

JsonFields JsonFields::child(const char* key) {
    const nlohmann::json* v = find(key);
    // A member that is present but null is reported here too; just an absent one passes silently
    // as empty.
    if (v && !v->is_object()) {
        problem(pathOf(key) + ": not an object");
        v = nullptr;
    }
    return JsonFields(v ? *v : emptyObject(), pathOf(key), problems_);
}

// Each read goes through the checked reader's typed, range-checked reads; a fault keeps the default.
template <class Read>
void JsonFields::checkedRead(const char* key, Read read) {
    // An absent key is no problem, and the output keeps what the caller put there.
    const nlohmann::json* v = find(key);
    if (!v) return;
    try {
        // The callbacks assign after the conversion has returned, so a conversion that throws
        // leaves the output untouched.
        read(checked::Field(*v, pathOf(key)));
    } catch (const DocumentError& e) {
        problem(e.what());
    }
}

void JsonFields::read(const char* key, bool& out) {
    checkedRead(key, [&](const checked::Field& f) { out = f.boolean(); });
}

void JsonFields::read(const char* key, double& out, double min, double max) {
    checkedRead(key, [&](const checked::Field& f) { out = f.number(min, max); });
}

void JsonFields::read(const char* key, int64_t& out, int64_t min, int64_t max) {
    checkedRead(key, [&](const checked::Field& f) { out = f.integer<int64_t>(min, max); });
}

void JsonFields::read(const char* key, std::string& out, size_t maxLength) {
    checkedRead(key, [&](const checked::Field& f) { out = f.string(maxLength); });
}

void JsonFields::readChoice(const char* key, int& out, std::initializer_list<const char*> choices) {
    std::string text;
    if (!has(key)) return;
    // read returns nothing, so a longer problem list is the sign that it failed. Stopping then
    // avoids a second message for the same field.
    const size_t before = problems_->size();
    read(key, text, 64);
    if (problems_->size() != before) return;
    int i = 0;
    // The position in the list is the result: with choices "low" and "high", the text "high" gives
    // 1. An unknown word leaves the output unchanged.
    for (const char* c : choices) {
        if (text == c) {
            out = i;
            return;
        }
        ++i;
    }
    problem(pathOf(key) + ": not one of the known words");
}

}  // namespace sl::sdk
