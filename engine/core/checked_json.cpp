/*
 * Turns JSON text into a tree within limits on bytes, nesting and value count, then gives out
 * typed, range-checked views of it. A file is read in blocks and handed on as text; the library's
 * event parser then drives a builder that stores each value and stops at the first breach. A Field
 * carries a value together with its source name and path: stepping into a member or element
 * extends the path, and the getters test kind and range before returning. Problems surface as a
 * DocumentError that names the source and, where there is one, the place inside it.
 */
#include "engine/core/checked_json.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

namespace sl::checked {

using nlohmann::json;

namespace {

// A key as it goes into a message: plain names as they are, anything long or odd quoted, escaped and cut.
std::string keyForMessage(const std::string& key) {
    // Letters, digits, '_' and '-' up to 40 bytes pass unchanged. An empty key is quoted too, or
    // it would vanish from the path.
    bool plain = !key.empty() && key.size() <= 40;
    for (char c : key) plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-');
    return plain ? key : excerpt(json(key));
}

// A place in a message stays short however deep or long its keys: the end of it is what says most.
std::string cutPath(std::string path) {
    constexpr size_t kMost = 160;
    return path.size() <= kMost ? path : "..." + path.substr(path.size() - kMost);
}

// Builds the document from the library's event parser so the depth and value count are bounded while
// reading (the library's own tree builder has no bound), and so an error can say where it happened.
class Builder {
public:
    // The limits are held by reference and must outlive the builder.
    Builder(const Limits& limits) : limits_(limits) {}

    bool null() { return value(json()); }
    bool boolean(bool v) { return value(json(v)); }
    bool number_integer(json::number_integer_t v) { return value(json(v)); }
    bool number_unsigned(json::number_unsigned_t v) { return value(json(v)); }
    bool number_float(json::number_float_t v, const json::string_t& text) {
        if (!std::isfinite(v)) return stop("number out of range (" + cut(text) + ")");
        return value(json(v));
    }
    bool string(json::string_t& v) { return value(json(std::move(v))); }
    bool binary(json::binary_t&) { return stop("binary values are not allowed"); }
    bool start_object(size_t) { return open(json::object()); }
    bool key(json::string_t& k) {
        // The key arrives before its value, so it waits here until slot() needs it.
        frames_.back().key = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(size_t) { return open(json::array()); }
    bool end_array() { return close(); }
    bool parse_error(size_t position, const std::string& token, const nlohmann::detail::exception& e) {
        std::string what = e.what();
        // The library's message starts with its own tag ("[json.exception.parse_error.101] "); drop it.
        if (size_t close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
            what = what.substr(close + 2);
        if (e.id == 406) return stop("number out of range (" + cut(token) + ")");
        return stop("not valid JSON at byte " + std::to_string(position) + " (" + cut(what) + ")");
    }

    json result;
    std::string error;  // set when stopped, with the place

private:
    // An open array or object. The container pointer lies inside its parent, and stays good
    // because the parent gets no new element until this frame is closed.
    struct Frame {
        json* container;
        std::string key;
        // The number of array elements begun so far, raised by slot().
        size_t index = 0;
    };

    static std::string cut(const std::string& s) { return s.size() <= 60 ? s : s.substr(0, 60) + "..."; }

    // Finds where the next value goes: the root, the member under the waiting key, or a new null
    // at the end of the array. A repeated key returns the existing member, so {"a":1,"a":2} ends
    // with a as 2.
    json* slot() {
        if (frames_.empty()) return &result;
        Frame& f = frames_.back();
        if (f.container->is_object()) return &(*f.container)[f.key];
        f.container->push_back(json());
        ++f.index;
        return &f.container->back();
    }
    // Containers count as values and keys do not: [1,[2]] makes 4.
    bool counted() {
        if (++values_ > limits_.maxValues)
            return stop("more than " + std::to_string(limits_.maxValues) + " values");
        return true;
    }
    bool value(json&& v) {
        if (!counted()) return false;
        *slot() = std::move(v);
        return true;
    }
    bool open(json&& container) {
        // With maxDepth 2, [[1]] passes and the third bracket of [[[1]]] is refused. Both limits
        // are tested before slot() runs, because stop() relies on the refused value not being
        // counted in its frame yet.
        if (frames_.size() >= limits_.maxDepth)
            return stop("nested deeper than " + std::to_string(limits_.maxDepth) + " levels");
        if (!counted()) return false;
        json* s = slot();
        *s = std::move(container);
        frames_.push_back({s, {}, 0});
        return true;
    }
    bool close() {
        frames_.pop_back();
        return true;
    }
    // Returns false so that a handler can pass it straight on, which ends the parse. The path is
    // put together from the open frames. In [[7],[8,x]] the outer index is already 2 and the inner
    // one 1 when x fails, so the place reads [1][1].
    bool stop(const std::string& problem) {
        // Every frame but the last holds the open container as its last element; in the last one the
        // failing value was not yet stored.
        std::string path;
        for (size_t i = 0; i < frames_.size(); ++i) {
            const Frame& f = frames_[i];
            if (f.container->is_object()) path += (path.empty() ? "" : ".") + keyForMessage(f.key);
            else path += "[" + std::to_string(i + 1 < frames_.size() ? f.index - 1 : f.index) + "]";
        }
        error = (path.empty() ? "" : "at " + cutPath(path) + ": ") + problem;
        return false;
    }

    const Limits& limits_;
    std::vector<Frame> frames_;
    size_t values_ = 0;
};

}  // namespace

json parseText(std::string_view text, const std::string& source, const Limits& limits) {
    if (text.size() > limits.maxBytes)
        throw DocumentError(source + ": larger than " + std::to_string(limits.maxBytes) + " bytes");
    Builder builder(limits);
    bool ok = false;
    try {
        // By default the library also refuses text left over after the first complete value.
        ok = json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception& e) {
        // Nothing should come out of the event parser, but no library error may escape either.
        throw DocumentError(source + ": not valid JSON (" + std::string(e.what()).substr(0, 120) + ")");
    }
    if (!ok) throw DocumentError(source + ": " + (builder.error.empty() ? "not valid JSON" : builder.error));
    return std::move(builder.result);
}

json readFile(const std::string& path, const Limits& limits) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DocumentError(path + ": cannot open the file");
    std::string text;
    char buffer[1 << 16];
    // The last, short block makes read() fail but still leaves its bytes in gcount(). A file of
    // 100000 bytes comes as 65536 and then 34464; the next round gets 0 and ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        // Tested after each block, so an oversized file is given up at most one block past the
        // limit.
        if (text.size() > limits.maxBytes)
            throw DocumentError(path + ": larger than " + std::to_string(limits.maxBytes) + " bytes");
    }
    if (in.bad()) throw DocumentError(path + ": cannot read the file");
    return parseText(text, path, limits);
}

std::string excerpt(const json& v) {
    switch (v.type()) {
        case json::value_t::object: return "an object";
        case json::value_t::array: return "an array";
        case json::value_t::string: {
            const std::string& s = v.get_ref<const std::string&>();
            // The replace handler matters because dump() throws on invalid UTF-8 by default, and
            // the cut at 40 bytes below can split a character.
            if (s.size() <= 40) return v.dump(-1, ' ', false, json::error_handler_t::replace);
            return json(s.substr(0, 40)).dump(-1, ' ', false, json::error_handler_t::replace) + "... (" +
                   std::to_string(s.size()) + " bytes)";
        }
        default: return v.dump();
    }
}

bool Field::isNull() const { return value_->is_null(); }
bool Field::isNumber() const { return value_->is_number(); }
bool Field::isBool() const { return value_->is_boolean(); }
bool Field::isString() const { return value_->is_string(); }
bool Field::isArray() const { return value_->is_array(); }
bool Field::isObject() const { return value_->is_object(); }
// The library counts a number or a string as size 1; here whatever is not a container has size 0.
size_t Field::size() const { return value_->is_array() || value_->is_object() ? value_->size() : 0; }

std::string Field::where() const { return path_.empty() ? where_ : where_ + " field " + cutPath(path_); }

void Field::fail(const std::string& problem) const { throw DocumentError(where() + ": " + problem); }

bool Field::has(std::string_view key) const { return value_->is_object() && value_->contains(key); }

Field Field::member(std::string_view key) const {
    if (!value_->is_object()) fail("expected an object, found " + excerpt(*value_));
    auto it = value_->find(key);
    const std::string name = keyForMessage(std::string(key));
    std::string path = path_.empty() ? name : path_ + "." + name;
    // Wraps the parent's value under the child's path, only so that the message names the absent
    // key, as in "door.width: missing".
    if (it == value_->end()) Field(*value_, where_, path).fail("missing");
    return Field(*it, where_, std::move(path));
}

std::optional<Field> Field::optional(std::string_view key) const {
    // A value that is not an object also gives nullopt here, while member() would throw. A key
    // holding null counts as present.
    if (!has(key)) return std::nullopt;
    return member(key);
}

Field Field::at(size_t index) const {
    if (!value_->is_array()) fail("expected an array, found " + excerpt(*value_));
    if (index >= value_->size()) fail("has no element " + std::to_string(index));
    return Field((*value_)[index], where_, path_ + "[" + std::to_string(index) + "]");
}

// Refuses extra keys but does not ask for the listed ones to be there; that is left to member().
void Field::allowOnly(std::initializer_list<std::string_view> keys) const {
    if (!value_->is_object()) fail("expected an object, found " + excerpt(*value_));
    for (auto it = value_->begin(); it != value_->end(); ++it) {
        bool known = false;
        for (std::string_view k : keys) known = known || it.key() == k;
        if (!known) fail("unknown key " + excerpt(nlohmann::json(it.key())));
    }
}

namespace {
std::string bound(double v) {
    char text[64];
    // 17 digits tell any two doubles apart, at the price of 0.1 showing as 0.10000000000000001.
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}
}  // namespace

double Field::number(double lo, double hi) const {
    if (!value_->is_number()) fail("expected a number, found " + excerpt(*value_));
    double v = value_->get<double>();
    if (!std::isfinite(v)) fail("expected a finite number");
    // Both ends belong to the range.
    if (v < lo || v > hi) fail("must be from " + bound(lo) + " to " + bound(hi) + ", found " + excerpt(*value_));
    return v;
}

// The bounds widen to double exactly, and rounding a value between two floats cannot carry it past
// either.
float Field::numberAsFloat(float lo, float hi) const { return static_cast<float>(number(lo, hi)); }

int64_t Field::integer64(int64_t lo, int64_t hi) const {
    // Ends in fail(), which throws, so the code after a call to range() runs only for accepted
    // values.
    auto range = [&] {
        fail("must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", found " +
             excerpt(*value_));
    };
    // Has to come before the signed test, which the library also answers with true for unsigned
    // values.
    if (value_->is_number_unsigned()) {
        uint64_t u = value_->get<uint64_t>();
        // Checked before the cast, which would turn 18446744073709551615 into -1.
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) range();
        int64_t v = static_cast<int64_t>(u);
        if (v < lo || v > hi) range();
        return v;
    }
    if (value_->is_number_integer()) {
        int64_t v = value_->get<int64_t>();
        if (v < lo || v > hi) range();
        return v;
    }
    if (value_->is_number_float()) {
        double d = value_->get<double>();
        // Whole numbers written with a fraction or exponent (2.0, 1e3) are accepted.
        constexpr double kTwoTo63 = 9223372036854775808.0;
        // 2.0 gives 2, while 2.5 differs from its floor and is refused. The upper test uses >=
        // because 2^63 is one more than an int64_t can hold, while -2^63 still fits.
        if (!std::isfinite(d) || d != std::floor(d) || d >= kTwoTo63 || d < -kTwoTo63 ||
            d < static_cast<double>(lo) || d > static_cast<double>(hi))
            range();
        return static_cast<int64_t>(d);
    }
    fail("expected a whole number, found " + excerpt(*value_));
}

bool Field::boolean() const {
    if (!value_->is_boolean()) fail("expected true or false, found " + excerpt(*value_));
    return value_->get<bool>();
}

std::string Field::string(size_t maxLength) const {
    if (!value_->is_string()) fail("expected a string, found " + excerpt(*value_));
    const std::string& s = value_->get_ref<const std::string&>();
    // The limit counts bytes, not characters, and a string of exactly maxLength passes.
    if (s.size() > maxLength) fail("longer than " + std::to_string(maxLength) + " bytes");
    return s;
}

}  // namespace sl::checked
