// How each kind of field is read from a document and remapped when an object is copied. A component
// field of a type without traits here cannot be registered; add traits next to the type that needs them.
// Depends on: field_reader.h, ref.h.
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/field_reader.h"
#include "engine/core/ref.h"

namespace sl {

class GameObject;

// The copy made by instantiate: original object slot -> copy.
struct RemapTable {
    std::vector<std::pair<SlotId, GameObject*>> objects;
    GameObject* find(SlotId original) const {
        for (const auto& [from, to] : objects)
            if (from == original) return to;
        return nullptr;
    }
};

template <class T, class = void>
struct FieldTraits;

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void read(const FieldReader& r, T& v, LoadContext&) { v = static_cast<T>(r.asInt()); }
    static void remap(T&, const RemapTable&) {}
};
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void read(const FieldReader& r, T& v, LoadContext&) { v = static_cast<T>(r.asInt()); }
    static void remap(T&, const RemapTable&) {}
};
template <>
struct FieldTraits<bool> {
    static void read(const FieldReader& r, bool& v, LoadContext&) { v = r.asBool(); }
    static void remap(bool&, const RemapTable&) {}
};
template <>
struct FieldTraits<float> {
    static void read(const FieldReader& r, float& v, LoadContext&) { v = r.asFloat(); }
    static void remap(float&, const RemapTable&) {}
};
template <>
struct FieldTraits<double> {
    static void read(const FieldReader& r, double& v, LoadContext&) { v = r.asDouble(); }
    static void remap(double&, const RemapTable&) {}
};
template <>
struct FieldTraits<std::string> {
    static void read(const FieldReader& r, std::string& v, LoadContext&) { v = r.asString(); }
    static void remap(std::string&, const RemapTable&) {}
};
template <>
struct FieldTraits<glm::vec2> {
    static void read(const FieldReader& r, glm::vec2& v, LoadContext&) { v = r.asVec2(); }
    static void remap(glm::vec2&, const RemapTable&) {}
};
template <>
struct FieldTraits<glm::vec3> {
    static void read(const FieldReader& r, glm::vec3& v, LoadContext&) { v = r.asVec3(); }
    static void remap(glm::vec3&, const RemapTable&) {}
};
template <>
struct FieldTraits<glm::vec4> {
    static void read(const FieldReader& r, glm::vec4& v, LoadContext&) { v = r.asVec4(); }
    static void remap(glm::vec4&, const RemapTable&) {}
};
template <>
struct FieldTraits<glm::quat> {
    static void read(const FieldReader& r, glm::quat& v, LoadContext&) { v = r.asRotation(); }
    static void remap(glm::quat&, const RemapTable&) {}
};

void readObjectRef(const FieldReader& r, ObjectRef& v, LoadContext& ctx);
void remapObjectRef(ObjectRef& v, const RemapTable& m);
// A component reference is written as the path of its object (the first component of the field's type
// there is taken) or as {"path": ..., "index": n} for the n-th such component.
void readComponentRef(const FieldReader& r, LoadContext& ctx, bool (*isType)(const Component*),
                      std::function<void(SlotId)> assign);
void remapComponentRef(SlotId& v, const RemapTable& m, bool (*isType)(const Component*));

template <>
struct FieldTraits<ObjectRef> {
    static void read(const FieldReader& r, ObjectRef& v, LoadContext& ctx) { readObjectRef(r, v, ctx); }
    static void remap(ObjectRef& v, const RemapTable& m) { remapObjectRef(v, m); }
};

template <class T>
bool isComponentOfType(const Component* c) {
    return dynamic_cast<const T*>(c) != nullptr;
}

template <class T>
struct FieldTraits<Ref<T>> {
    static void read(const FieldReader& r, Ref<T>& v, LoadContext& ctx) {
        // Resolution writes through a pointer to the field, which lives as long as its component.
        Ref<T>* field = &v;
        readComponentRef(r, ctx, &isComponentOfType<T>, [field](SlotId id) { *field = Ref<T>::fromSlot(id); });
    }
    static void remap(Ref<T>& v, const RemapTable& m) {
        SlotId id = v.slot();
        remapComponentRef(id, m, &isComponentOfType<T>);
        v = Ref<T>::fromSlot(id);
    }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static void read(const FieldReader& r, std::vector<T>& v, LoadContext& ctx) {
        if (!r.isArray()) r.fail("expected an array");
        // Elements are resolved later through pointers into the vector, so size it once, up front.
        v.clear();
        v.resize(r.size());
        for (size_t i = 0; i < v.size(); ++i) FieldTraits<T>::read(r.at(i), v[i], ctx);
    }
    static void remap(std::vector<T>& v, const RemapTable& m) {
        for (auto& e : v) FieldTraits<T>::remap(e, m);
    }
};

}  // namespace sl
