// Each component class has one ComponentType: its name (as written in scene documents), a factory, the
// fields a document may set, and the methods that can be called by name (bound events, messages,
// keyframe events, delayed calls). A type inherits its base type's fields and methods.
//
// A component declares itself with SL_COMPONENT(Class, Base) inside the class and defines its type in its
// source file with SL_DEFINE_COMPONENT(Class, Base) { t.field("speed", &Class::speed); t.method("Die", &Class::Die); }
// Depends on: field_traits.h, method_arg.h.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/field_traits.h"
#include "engine/core/method_arg.h"

namespace sl {

class Component;

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const FieldReader&, LoadContext&)> read;
    std::function<void(Component&, const RemapTable&)> remap;
};

struct MethodInfo {
    std::string name;
    std::function<void(Component&, const MethodArg&)> call;
};

class ComponentType {
public:
    ComponentType(std::string name, const ComponentType* base, std::function<std::unique_ptr<Component>()> factory)
        : name_(std::move(name)), base_(base), factory_(std::move(factory)) {}

    const std::string& name() const { return name_; }
    const ComponentType* base() const { return base_; }
    std::unique_ptr<Component> create() const;
    bool isA(const ComponentType& other) const;

    const FieldInfo* findField(std::string_view name) const;
    const MethodInfo* findMethod(std::string_view name) const;
    // Every field of this type and its bases, bases first.
    void forEachField(const std::function<void(const FieldInfo&)>& fn) const;

    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

private:
    std::string name_;
    const ComponentType* base_;
    std::function<std::unique_ptr<Component>()> factory_;
};

// The types known by name, for scene documents.
class ComponentRegistry {
public:
    static void add(const ComponentType& type);
    static const ComponentType* find(std::string_view name);
};

namespace detail {

template <class P>
P convertArg(const MethodArg& a) {
    using D = std::decay_t<P>;
    if constexpr (std::is_same_v<D, int>) return argAsInt(a);
    else if constexpr (std::is_same_v<D, float>) return argAsFloat(a);
    else if constexpr (std::is_same_v<D, bool>) return argAsBool(a);
    else if constexpr (std::is_same_v<D, std::string>) return argAsString(a);
    else if constexpr (std::is_same_v<D, ObjectRef>) return argAsObject(a);
    else if constexpr (std::is_same_v<D, GameObject*>) return argAsObject(a).get();
    else static_assert(sizeof(D) == 0, "unsupported parameter type for a method called by name");
}

// The per-frame hooks a class overrides, from the types of its hook members: a hook a class does not
// override is found as Component's own, whose member pointer type names Component.
template <class Update, class Late, class Fixed>
constexpr uint8_t hookMask() {
    using Plain = void (Component::*)();
    return static_cast<uint8_t>((std::is_same_v<Update, Plain> ? 0 : 1) | (std::is_same_v<Late, Plain> ? 0 : 2) |
                                (std::is_same_v<Fixed, Plain> ? 0 : 4));
}

// The hooks of C when C declares its own type (SL_COMPONENT names C itself); otherwise not known: all.
template <class C>
constexpr uint8_t hooksOf() {
    if constexpr (requires { typename C::SlSelf; }) {
        if constexpr (std::is_same_v<typename C::SlSelf, C>) return C::slFrameHooks();
        else return 7;
    } else {
        return 7;
    }
}

// The factory and copier behind SL_DEFINE_COMPONENT: templates, so an abstract class's `new` is never
// compiled.
template <class C>
std::unique_ptr<Component> makeComponent() {
    if constexpr (std::is_abstract_v<C>) {
        return nullptr;
    } else {
        C* made = new C();
        made->setFrameHooks(hooksOf<C>());
        return std::unique_ptr<Component>(made);
    }
}
template <class C>
std::unique_ptr<Component> copyComponent(const C& original) {
    if constexpr (std::is_abstract_v<C> || !std::is_copy_constructible_v<C>) {
        return nullptr;
    } else {
        C* made = new C(original);
        made->setFrameHooks(hooksOf<C>());
        return std::unique_ptr<Component>(made);
    }
}

}  // namespace detail

template <class C>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& type) : type_(type) {}

    template <class F, class B>
    TypeBuilder& field(const char* name, F B::*member) {
        static_assert(std::is_base_of_v<B, C>);
        type_.fields.push_back(FieldInfo{
            name,
            [member](Component& c, const FieldReader& r, LoadContext& ctx) {
                FieldTraits<F>::read(r, static_cast<B&>(static_cast<C&>(c)).*member, ctx);
            },
            [member](Component& c, const RemapTable& m) {
                FieldTraits<F>::remap(static_cast<B&>(static_cast<C&>(c)).*member, m);
            }});
        return *this;
    }

    template <class R, class B>
    TypeBuilder& method(const char* name, R (B::*fn)()) {
        type_.methods.push_back(MethodInfo{name, [fn](Component& c, const MethodArg&) { (static_cast<C&>(c).*fn)(); }});
        return *this;
    }
    template <class R, class B, class P>
    TypeBuilder& method(const char* name, R (B::*fn)(P)) {
        type_.methods.push_back(MethodInfo{
            name, [fn](Component& c, const MethodArg& a) { (static_cast<C&>(c).*fn)(detail::convertArg<P>(a)); }});
        return *this;
    }

private:
    ComponentType& type_;
};

}  // namespace sl

#define SL_COMPONENT(Class, Base)                                 \
public:                                                           \
    using Super = Base;                                           \
    using SlSelf = Class;                                         \
    static constexpr uint8_t slFrameHooks() {                     \
        return ::sl::detail::hookMask<decltype(&Class::onUpdate), decltype(&Class::onLateUpdate), \
                                      decltype(&Class::onFixedUpdate)>(); \
    }                                                             \
    static const ::sl::ComponentType& staticType();               \
    const ::sl::ComponentType& componentType() const override { return staticType(); } \
    std::unique_ptr<::sl::Component> cloneComponent() const override;          \
    static void describeType(::sl::TypeBuilder<Class>& t);        \
                                                                  \
private:

// Defines the type; the block that follows fills in fields and methods through `t`.
#define SL_DEFINE_COMPONENT(Class, Base)                                                               \
    const ::sl::ComponentType& Class::staticType() {                                                  \
        static ::sl::ComponentType* type = [] {                                                       \
            auto* made = new ::sl::ComponentType(#Class, &Base::staticType(),                         \
                                                 &::sl::detail::makeComponent<Class>);                 \
            ::sl::TypeBuilder<Class> builder(*made);                                                  \
            Class::describeType(builder);                                                             \
            ::sl::ComponentRegistry::add(*made);                                                      \
            return made;                                                                              \
        }();                                                                                          \
        return *type;                                                                                 \
    }                                                                                                 \
    std::unique_ptr<::sl::Component> Class::cloneComponent() const {                                 \
        return ::sl::detail::copyComponent<Class>(*this);                                             \
    }                                                                                                 \
    void Class::describeType([[maybe_unused]] ::sl::TypeBuilder<Class>& t)
