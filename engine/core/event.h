// Static multicast events and last-answer delegates between components.
//   struct WeaponEvents { static inline Event<int, int> onBulletsUpdate; };
//   WeaponEvents::onBulletsUpdate.subscribe(this, &Hud::onBullets);   // in onEnabled
//   WeaponEvents::onBulletsUpdate.unsubscribe(this, &Hud::onBullets); // in onDisabled
//   if (WeaponEvents::onBulletsUpdate.hasSubscribers()) WeaponEvents::onBulletsUpdate.raise(5, 10);
// A raise calls the handlers subscribed when it began, in subscription order, skipping those whose
// component has been destroyed (handlers of disabled components are still called); a handler may
// unsubscribe itself or others during a raise. Subscribing the same handler twice adds it twice, as
// with any multicast delegate. Subscribing and raising never allocate once the list has grown.
// Depends on: ref.h.
#pragma once

#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

#include "engine/core/ref.h"

namespace sl {

namespace detail {

// A member-function pointer kept as bytes, so handlers of any class share one list and compare equal.
struct MethodKey {
    alignas(void*) unsigned char bytes[2 * sizeof(void*)] = {};
    template <class M>
    static MethodKey of(M m) {
        static_assert(sizeof(M) <= sizeof(bytes));
        MethodKey k;
        std::memcpy(k.bytes, &m, sizeof(M));
        return k;
    }
    bool operator==(const MethodKey& o) const { return std::memcmp(bytes, o.bytes, sizeof(bytes)) == 0; }
};

bool ownerIsGone(SlotId owner);

template <class Sig>
class HandlerList;

template <class R, class... Args>
class HandlerList<R(Args...)> {
public:
    using Token = uint64_t;

    template <class C, class M>
    void subscribe(C* owner, M method) {
        static_assert(std::is_base_of_v<Component, C>, "owners of handlers are components");
        Handler h;
        h.owner = slotOf(static_cast<const Component*>(owner));
        h.object = owner;
        h.key = MethodKey::of(method);
        h.call = [](void* obj, const MethodKey& key, Args... args) -> R {
            M m;
            std::memcpy(&m, key.bytes, sizeof(M));
            return (static_cast<C*>(obj)->*m)(args...);
        };
        add(std::move(h));
    }

    template <class C, class M>
    void unsubscribe(C* owner, M method) {
        MethodKey key = MethodKey::of(method);
        for (auto& h : handlers_)
            if (!h.removed && h.object == owner && h.key == key && !h.function) {
                remove(h);
                return;  // one subscription per call, like removing from a delegate
            }
    }

    // A handler that is not a component method (systems, tests). Keep the token to remove it.
    Token subscribe(std::function<R(Args...)> fn) {
        Handler h;
        h.function = std::move(fn);
        h.token = ++nextToken_;
        Token t = h.token;
        add(std::move(h));
        return t;
    }
    void unsubscribe(Token token) {
        for (auto& h : handlers_)
            if (!h.removed && h.token == token) remove(h);
    }

    bool hasSubscribers() const {
        for (const auto& h : handlers_)
            if (!h.removed && (h.function || !ownerIsGone(h.owner))) return true;
        return false;
    }
    int subscriberCount() const {
        int n = 0;
        for (const auto& h : handlers_)
            if (!h.removed && (h.function || !ownerIsGone(h.owner))) ++n;
        return n;
    }
    void clear() {
        for (auto& h : handlers_) remove(h);
    }

protected:
    struct Handler {
        SlotId owner;
        void* object = nullptr;
        MethodKey key;
        R (*call)(void*, const MethodKey&, Args...) = nullptr;
        std::function<R(Args...)> function;
        Token token = 0;
        bool removed = false;
    };

    template <class Each>
    void forEachLive(Each&& each) {
        const size_t count = handlers_.size();  // those subscribed when the raise began
        ++raising_;
        for (size_t i = 0; i < count; ++i) {
            Handler& h = handlers_[i];
            if (h.removed) continue;
            if (h.function) {
                // Copy: the handler may unsubscribe itself, and the vector may grow, during the call.
                auto fn = h.function;
                each(fn);
            } else {
                if (ownerIsGone(h.owner)) continue;
                void* obj = h.object;
                MethodKey key = h.key;
                auto call = h.call;
                each([obj, key, call](Args... a) -> R { return call(obj, key, a...); });
            }
        }
        if (--raising_ == 0 && removedCount_ > 0) compact();
    }

private:
    void add(Handler&& h) {
        if (raising_ == 0) compactGone();
        handlers_.push_back(std::move(h));
    }
    void remove(Handler& h) {
        if (h.removed) return;
        h.removed = true;
        ++removedCount_;
        if (raising_ == 0) compact();
    }
    void compact() {
        std::erase_if(handlers_, [](const Handler& h) { return h.removed; });
        removedCount_ = 0;
    }
    // Handlers of destroyed components that never unsubscribed: drop them so the list cannot grow forever.
    void compactGone() {
        for (auto& h : handlers_)
            if (!h.removed && !h.function && ownerIsGone(h.owner)) {
                h.removed = true;
                ++removedCount_;
            }
        if (removedCount_ > 0) compact();
    }

    std::vector<Handler> handlers_;
    int raising_ = 0;
    size_t removedCount_ = 0;
    Token nextToken_ = 0;
};

}  // namespace detail

template <class... Args>
class Event : public detail::HandlerList<void(Args...)> {
public:
    void raise(Args... args) {
        this->forEachLive([&](auto&& fn) { fn(args...); });
    }
};

// A delegate whose answer is the last handler's (R{} when it has none).
template <class Sig>
class Delegate;

template <class R, class... Args>
class Delegate<R(Args...)> : public detail::HandlerList<R(Args...)> {
public:
    R invoke(Args... args) {
        R answer{};
        this->forEachLive([&](auto&& fn) { answer = fn(args...); });
        return answer;
    }
};

}  // namespace sl
