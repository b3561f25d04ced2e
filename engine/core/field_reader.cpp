/*
 * Checks the kind of a JSON value and converts it to an engine type, throwing DocumentError with
 * the value's path on a mismatch. Stepping into an element or member lengthens that path, so a
 * nested read reports exactly where it failed. References take two stages: reading hands the
 * LoadContext a callback that stores the target once it is found, and remapping later points the
 * references of a copied object at the copies.
 */
#include "engine/core/field_reader.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/field_traits.h"
#include "engine/core/transform.h"

namespace sl {

using nlohmann::json;

void FieldReader::fail(const std::string& what) const { throw DocumentError(where_ + ": " + what); }

bool FieldReader::isNull() const { return value_->is_null(); }
bool FieldReader::isNumber() const { return value_->is_number(); }
bool FieldReader::isBool() const { return value_->is_boolean(); }
bool FieldReader::isString() const { return value_->is_string(); }
bool FieldReader::isArray() const { return value_->is_array(); }
bool FieldReader::isObject() const { return value_->is_object(); }

// Numbers go through the checked reads: finite, and inside the range of the field's type.
int FieldReader::asInt() const {
    // A boolean is accepted as 1 or 0 before the checked read, which handles everything else.
    if (value_->is_boolean()) return value_->get<bool>() ? 1 : 0;
    return checked::Field(*value_, where_).integer<int>();
}

double FieldReader::asDouble() const { return checked::Field(*value_, where_).number(); }

float FieldReader::asFloat() const { return checked::Field(*value_, where_).numberAsFloat(); }

bool FieldReader::asBool() const {
    if (value_->is_boolean()) return value_->get<bool>();
    // Only whole numbers stand in for a boolean: 0 is false, 2 is true, and 1.0 is refused because
    // JSON holds it as a float.
    if (value_->is_number_integer()) return asInt() != 0;
    fail("expected true or false, found " + checked::excerpt(*value_));
}

std::string FieldReader::asString() const {
    if (value_->is_string()) return value_->get<std::string>();
    fail("expected a string, found " + checked::excerpt(*value_));
}

namespace {
float component(const FieldReader& r, size_t i) { return r.at(i).asFloat(); }
}  // namespace

glm::vec2 FieldReader::asVec2() const {
    if (!isArray() || size() != 2) fail("expected [x, y]");
    return {component(*this, 0), component(*this, 1)};
}

glm::vec3 FieldReader::asVec3() const {
    if (!isArray() || size() != 3) fail("expected [x, y, z]");
    return {component(*this, 0), component(*this, 1), component(*this, 2)};
}

glm::vec4 FieldReader::asVec4() const {
    if (isString()) {
        std::string s = asString();
        // Seven characters are '#' and six digits, nine add two digits of alpha; the end check
        // below then requires that the parse used the whole string.
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            char* end = nullptr;
            unsigned long v = std::strtoul(s.c_str() + 1, &end, 16);
            if (end && *end == '\0') {
                // Without alpha, shift the colour up and fill in opaque, so both forms unpack
                // alike: "#ff8000" becomes 0xff8000ff, giving about (1, 0.5, 0, 1).
                if (s.size() == 7) v = (v << 8) | 0xff;
                return {((v >> 24) & 0xff) / 255.f, ((v >> 16) & 0xff) / 255.f, ((v >> 8) & 0xff) / 255.f,
                        (v & 0xff) / 255.f};
            }
        }
        fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + s + "\"");
    }
    if (!isArray() || (size() != 4 && size() != 3)) fail("expected [r, g, b, a]");
    // Three elements are enough; the fourth then defaults to 1.
    float w = size() == 4 ? component(*this, 3) : 1.f;
    return {component(*this, 0), component(*this, 1), component(*this, 2), w};
}

glm::quat FieldReader::asRotation() const { return quatFromEuler(asVec3()); }

// Scalars count as 0 here, whereas the library's own size() gives 1 for a number or string.
size_t FieldReader::size() const { return value_->is_array() || value_->is_object() ? value_->size() : 0; }

FieldReader FieldReader::at(size_t index) const {
    // The index is checked first because the library's const operator[] does not check it.
    if (!value_->is_array() || index >= value_->size()) fail("no element " + std::to_string(index));
    return FieldReader((*value_)[index], where_ + "[" + std::to_string(index) + "]");
}

bool FieldReader::has(const std::string& key) const { return value_->is_object() && value_->contains(key); }

FieldReader FieldReader::member(const std::string& key) const {
    // Looking up an absent key with the const operator[] is undefined, so absence has to be caught
    // here.
    if (!has(key)) fail("missing \"" + key + "\"");
    return FieldReader((*value_)[key], where_ + "." + key);
}

// --- references ------------------------------------------------------------------------------------

void readObjectRef(const FieldReader& r, ObjectRef& v, LoadContext& ctx) {
    if (r.isNull()) {
        v = {};
        return;
    }
    // The callback writes through this address later, so the field must not move or die before
    // references are resolved.
    ObjectRef* field = &v;
    ctx.deferReference(r.asString(), r.where(), [field](GameObject* found) { *field = ObjectRef(found); });
}

void remapObjectRef(ObjectRef& v, const RemapTable& m) {
    // A target outside the copied objects is not in the table, so the reference keeps pointing at
    // the original.
    if (GameObject* copy = m.find(v.slot())) v = ObjectRef(copy);
}

void readComponentRef(const FieldReader& r, LoadContext& ctx, bool (*isType)(const Component*),
                      std::function<void(SlotId)> assign) {
    if (r.isNull()) {
        // Null clears the reference at once, with nothing deferred.
        assign({});
        return;
    }
    std::string path;
    int index = 0;
    if (r.isObject()) {
        path = r.member("path").asString();
        if (r.has("index")) index = r.member("index").asInt();
    } else {
        path = r.asString();
    }
    // Copied into the callback by value, since the reader may be gone when it runs.
    std::string where = r.where();
    ctx.deferReference(path, where, [assign, isType, index, where](GameObject* found) {
        // Counts only components of the wanted type, as && skips the increment for others: index 1
        // passes over the first match and takes the second. Running out of matches throws.
        int seen = 0;
        for (const auto& c : found->components())
            if (isType(c.get()) && seen++ == index) {
                assign(c->slot());
                return;
            }
        throw DocumentError(where + ": '" + found->path() + "' has no component of the field's type");
    });
}

void remapComponentRef(SlotId& v, const RemapTable& m, bool (*isType)(const Component*)) {
    // An empty or stale reference is left as it is, and so is one whose object was not copied.
    Component* c = componentSlots().get(v);
    if (!c) return;
    GameObject* copy = m.find(c->gameObject().slot());
    if (!copy) return;
    // Same position among the components of that type: copies keep the original's order.
    int position = 0;
    // Counts the matching components ahead of the target. If it is the second of its type,
    // position is 1, and the loop below picks the second match on the copy.
    for (const auto& other : c->gameObject().components()) {
        if (other.get() == c) break;
        if (isType(other.get())) ++position;
    }
    int seen = 0;
    for (const auto& other : copy->components())
        if (isType(other.get()) && seen++ == position) {
            v = other->slot();
            return;
        }
}

}  // namespace sl
