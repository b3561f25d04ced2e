#include "sdk/json_fields.h"

namespace sl::sdk {

namespace {
const nlohmann::json& emptyObject() {
    static const nlohmann::json e = nlohmann::json::object();
    return e;
}
}  // namespace

JsonFields::JsonFields(std::string_view text, std::string source) : path_(std::move(source)) {
    owned_ = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (owned_.is_discarded() || !owned_.is_object()) {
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
    if (v && !v->is_object()) {
        problem(pathOf(key) + ": not an object");
        v = nullptr;
    }
    return JsonFields(v ? *v : emptyObject(), pathOf(key), problems_);
}

void JsonFields::read(const char* key, bool& out) {
    const nlohmann::json* v = find(key);
    if (!v) return;
    if (v->is_boolean()) out = v->get<bool>();
    else problem(pathOf(key) + ": not true or false");
}

void JsonFields::read(const char* key, double& out, double min, double max) {
    const nlohmann::json* v = find(key);
    if (!v) return;
    if (!v->is_number()) return problem(pathOf(key) + ": not a number");
    const double d = v->get<double>();
    if (!(d >= min && d <= max)) return problem(pathOf(key) + ": out of range");
    out = d;
}

void JsonFields::read(const char* key, int64_t& out, int64_t min, int64_t max) {
    const nlohmann::json* v = find(key);
    if (!v) return;
    if (!v->is_number_integer()) return problem(pathOf(key) + ": not a whole number");
    if (v->is_number_unsigned() && v->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
        return problem(pathOf(key) + ": out of range");
    const int64_t i = v->get<int64_t>();
    if (i < min || i > max) return problem(pathOf(key) + ": out of range");
    out = i;
}

void JsonFields::read(const char* key, std::string& out, size_t maxLength) {
    const nlohmann::json* v = find(key);
    if (!v) return;
    if (!v->is_string()) return problem(pathOf(key) + ": not a text");
    const auto& s = v->get_ref<const std::string&>();
    if (s.size() > maxLength) return problem(pathOf(key) + ": too long");
    out = s;
}

void JsonFields::readChoice(const char* key, int& out, std::initializer_list<const char*> choices) {
    std::string text;
    if (!has(key)) return;
    const size_t before = problems_->size();
    read(key, text, 64);
    if (problems_->size() != before) return;
    int i = 0;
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
