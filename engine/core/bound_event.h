// A per-instance event whose targets are set in the scene document: a die event, a waypoint event, a
// button click. Each binding calls a method by name on a target object (on one component type, or on
// every component that has the method), with the binding's fixed argument or the argument of the raise.
// Code can add listeners too. In a document:
//   "onDie": [{"target": "/Level/Manager", "component": "LevelScript", "method": "characterDied"}]
// Depends on: field_traits.h, method_arg.h.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/field_traits.h"
#include "engine/core/method_arg.h"

namespace sl {

class BoundEvent {
public:
    struct Binding {
        ObjectRef target;
        std::string component;  // empty: every component of the target with that method
        std::string method;
        MethodArg arg;          // monostate: pass the raise's argument
    };

    void addBinding(Binding b) { bindings_.push_back(std::move(b)); }
    void addListener(std::function<void(const MethodArg&)> fn) { listeners_.push_back(std::move(fn)); }
    void removeAllListeners() { listeners_.clear(); }
    const std::vector<Binding>& bindings() const { return bindings_; }
    std::vector<Binding>& bindings() { return bindings_; }
    bool empty() const { return bindings_.empty() && listeners_.empty(); }

    // Calls the bindings in binding order, then the code listeners. A target that is gone is skipped.
    void invoke(const MethodArg& arg = {}) const;

private:
    std::vector<Binding> bindings_;
    std::vector<std::function<void(const MethodArg&)>> listeners_;
};

template <>
struct FieldTraits<BoundEvent> {
    static void read(const FieldReader& r, BoundEvent& v, LoadContext& ctx);
    static void remap(BoundEvent& v, const RemapTable& m);
};

}  // namespace sl
