#include "engine/core/bound_event.h"

#include <deque>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/log.h"

namespace sl {

namespace {

// The copies of the bindings being called, one per nesting depth (a handler may raise another event). They
// are kept from raise to raise, so once their strings have grown to fit, a raise (a button click) copies
// without allocating. A deque: a deeper raise adding a level moves none of the copies in use. Never
// destroyed, so a raise from another static's destructor at exit still finds it.
std::deque<std::vector<BoundEvent::Binding>>& snapshots() {
    static auto* kept = new std::deque<std::vector<BoundEvent::Binding>>();
    return *kept;
}
size_t gDepth = 0;

struct SnapshotDepth {
    SnapshotDepth() { ++gDepth; }
    ~SnapshotDepth() { --gDepth; }
};

}  // namespace

void BoundEvent::invoke(const MethodArg& arg) const {
    // Copy the bindings: a handler may change them (or destroy their owner) while we go.
    std::deque<std::vector<Binding>>& kept = snapshots();
    if (kept.size() <= gDepth) kept.emplace_back();
    std::vector<Binding>& bindings = kept[gDepth];
    bindings = bindings_;
    const SnapshotDepth nested;
    for (const Binding& b : bindings) {
        GameObject* target = b.target.get();
        if (!target) continue;
        const MethodArg& use = std::holds_alternative<std::monostate>(b.arg) ? arg : b.arg;
        if (b.component.empty()) {
            if (target->sendMessage(b.method, use) == 0)
                Log::warning("event: '" + target->name() + "' has no method '" + b.method + "'");
            continue;
        }
        bool called = false;
        for (const auto& c : target->components()) {
            if (componentSlots().get(c->slot()) && c->componentType().name() == b.component) {
                called = c->callMethod(b.method, use);
                break;
            }
        }
        if (!called) Log::warning("event: " + b.component + "." + b.method + " not found on '" + target->name() + "'");
    }
    auto listeners = listeners_;
    for (const auto& fn : listeners) fn(arg);
}

void FieldTraits<BoundEvent>::read(const FieldReader& r, BoundEvent& v, LoadContext& ctx) {
    if (!r.isArray()) r.fail("expected an array of bindings");
    v.bindings().clear();
    v.bindings().resize(r.size());
    for (size_t i = 0; i < r.size(); ++i) {
        FieldReader b = r.at(i);
        BoundEvent::Binding& binding = v.bindings()[i];
        binding.method = b.member("method").asString();
        if (b.has("component")) binding.component = b.member("component").asString();
        // Resolve through the vector's element, which stays put: the vector was sized up front.
        BoundEvent* event = &v;
        if (b.has("arg")) {
            FieldReader a = b.member("arg");
            const auto& j = a.json();
            if (j.is_boolean()) binding.arg = j.get<bool>();
            else if (j.is_number_integer()) binding.arg = j.get<int>();
            else if (j.is_number()) binding.arg = j.get<float>();
            else if (j.is_string()) binding.arg = j.get<std::string>();
            else if (j.is_object() && j.contains("object"))
                ctx.deferReference(a.member("object").asString(), a.where(), [event, i](GameObject* found) {
                    event->bindings()[i].arg = ObjectRef(found);
                });
            else a.fail("an argument is a number, a bool, a string or {\"object\": path}");
        }
        ctx.deferReference(b.member("target").asString(), b.where(),
                           [event, i](GameObject* found) { event->bindings()[i].target = ObjectRef(found); });
    }
}

void FieldTraits<BoundEvent>::remap(BoundEvent& v, const RemapTable& m) {
    for (auto& b : v.bindings()) remapObjectRef(b.target, m);
}

}  // namespace sl
