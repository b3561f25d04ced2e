/*
 * Finds types, fields and methods by name. A registry maps names to types, and each type searches
 * its own entries before its bases', so a derived entry hides a base one of the same name.
 */
#include "engine/core/component_type.h"

#include <map>

namespace sl {

bool ComponentType::isA(const ComponentType& other) const {
    for (const ComponentType* t = this; t; t = t->base_)
        if (t == &other) return true;
    return false;
}

const FieldInfo* ComponentType::findField(std::string_view name) const {
    for (const ComponentType* t = this; t; t = t->base_)
        for (const auto& f : t->fields)
            if (f.name == name) return &f;
    return nullptr;
}

const MethodInfo* ComponentType::findMethod(std::string_view name) const {
    for (const ComponentType* t = this; t; t = t->base_)
        for (const auto& m : t->methods)
            if (m.name == name) return &m;
    return nullptr;
}

void ComponentType::forEachField(const std::function<void(const FieldInfo&)>& fn) const {
    // Hidden names are not skipped: a field redeclared in a derived type is visited twice, base
    // first.
    if (base_) base_->forEachField(fn);
    for (const auto& f : fields) fn(f);
}

namespace {
std::map<std::string, const ComponentType*, std::less<>>& registry() {
    static std::map<std::string, const ComponentType*, std::less<>> types;
    return types;
}
}  // namespace

// Keeps only the address, so the type must outlive later lookups; a repeated name replaces the
// earlier entry.
void ComponentRegistry::add(const ComponentType& type) { registry()[type.name()] = &type; }

const ComponentType* ComponentRegistry::find(std::string_view name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}

}  // namespace sl

#include "engine/core/component.h"

namespace sl {
// Also null for an abstract class, whose makeComponent factory returns null.
std::unique_ptr<Component> ComponentType::create() const { return factory_ ? factory_() : nullptr; }
}  // namespace sl
