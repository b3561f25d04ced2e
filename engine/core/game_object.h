// A named thing in a scene: tag, layer, its own and inherited active state, a transform in the hierarchy
// and components. The world owns every GameObject; hold an ObjectRef to keep track of one.
// Depends on: transform.h, ref.h, method_arg.h.
#pragma once

#include <memory>
#include <type_traits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/method_arg.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace sl {

class Component;
class ComponentType;
class World;

class GameObject {
public:
    GameObject(World& world, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer < 0 ? 0 : layer > 31 ? 31 : layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return *world_; }
    SlotId slot() const { return slot_; }
    bool isPersistent() const;
    // True from the moment a destroy is requested.
    bool isDestroyed() const { return destroyRequested_; }

    // Components. Adding one to an active object runs its created and enabled hooks at once.
    template <class T> T* addComponent();
    Component* addComponent(const ComponentType& type);
    Component* addComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T> T* getComponent() const;
    template <class T> void getComponents(std::vector<T*>& out) const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;
    Component* getComponent(const ComponentType& type) const;

    // Calls the method of that name on every component of this object that has one. No receiver is fine.
    // Returns how many were called.
    int sendMessage(std::string_view method, const MethodArg& arg = {});
    // The same for this object and every descendant.
    int broadcastMessage(std::string_view method, const MethodArg& arg = {});

    // The root object of the document or prefab this object was built from (for relative paths).
    GameObject* documentRoot() const { return documentRoot_.get(); }
    void setDocumentRoot(GameObject* root) { documentRoot_ = root; }
    // "Root/Child/Grandchild".
    std::string path() const;

private:
    friend class World;
    friend class SceneBuilder;
    friend class Transform;
    void hierarchyActivationChanged(bool wasActiveInHierarchy);

    World* world_;
    SlotId slot_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyRequested_ = false;
    bool persistent_ = false;
    size_t ownedIndex_ = 0;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    ObjectRef documentRoot_;
};

template <class T>
T* GameObject::addComponent() {
    T* made = new T();
    made->setFrameHooks(detail::hooksOf<T>());
    return static_cast<T*>(addComponent(std::unique_ptr<Component>(made)));
}

namespace detail {
// `c` as a T, or null. A class that declares its own type (SL_COMPONENT) is matched by its registered type
// and the type's base chain; interfaces, classes without a type of their own, and components whose class
// does not declare one (their type is Component's) fall back to dynamic_cast.
template <class T>
T* componentAs(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else if constexpr (requires { requires std::is_same_v<typename T::SlSelf, T>; }) {
        const ComponentType& type = c->componentType();
        const ComponentType& wanted = T::staticType();
        if (&type == &wanted) return static_cast<T*>(c);
        if (&type == &Component::staticType()) return dynamic_cast<T*>(c);
        return type.isA(wanted) ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}
}  // namespace detail

template <class T>
T* GameObject::getComponent() const {
    for (const auto& c : components_)
        if (!c->destroyed_)
            if (T* t = detail::componentAs<T>(c.get())) return t;
    return nullptr;
}

template <class T>
void GameObject::getComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
        if (!c->destroyed_)
            if (T* t = detail::componentAs<T>(c.get())) out.push_back(t);
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (Transform* child : transform_.children())
        if (T* t = child->gameObject().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void GameObject::getComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    getComponents<T>(out);
    for (Transform* child : transform_.children()) child->gameObject().getComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::getComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (T* c = t->gameObject().getComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* Component::getComponent() const {
    return object_->getComponent<T>();
}
template <class T>
T* Component::getComponentInChildren(bool includeInactive) const {
    return object_->getComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::getComponentInParent() const {
    return object_->getComponentInParent<T>();
}

}  // namespace sl
