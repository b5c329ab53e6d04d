#pragma once
// Multicast callbacks. Subscribers may be added or removed while the event is being raised: a subscriber removed
// during dispatch is not called afterwards, one added during dispatch is called from the next raise on. Copying a
// component copies its events empty, since subscribers register themselves when enabled.
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Handle = uint64_t;

    Event() = default;
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }

    // Subscribes a member function of `owner`; the same pair subscribed twice is called twice, as in C#.
    template <class T>
    Handle Add(T* owner, void (T::*method)(Args...)) {
        Sub s;
        s.id = ++_nextId;
        s.owner = owner;
        static_assert(sizeof(method) <= sizeof(s.key), "method pointer too large");
        std::memcpy(s.key, &method, sizeof(method));
        s.keySize = sizeof(method);
        s.fn = [owner, method](Args... a) { (owner->*method)(a...); };
        _subs.push_back(std::move(s));
        return _subs.back().id;
    }
    // Removes the most recently added subscription of that owner and method, if any.
    template <class T>
    void Remove(T* owner, void (T::*method)(Args...)) {
        char key[16];
        std::memset(key, 0, sizeof(key));
        std::memcpy(key, &method, sizeof(method));
        for (size_t i = _subs.size(); i-- > 0;) {
            Sub& s = _subs[i];
            if (!s.removed && s.owner == owner && s.keySize == sizeof(method) &&
                std::memcmp(s.key, key, sizeof(method)) == 0) {
                Erase(i);
                return;
            }
        }
    }
    Handle Add(std::function<void(Args...)> fn) {
        Sub s;
        s.id = ++_nextId;
        s.fn = std::move(fn);
        _subs.push_back(std::move(s));
        return _subs.back().id;
    }
    void Remove(Handle id) {
        for (size_t i = 0; i < _subs.size(); ++i)
            if (_subs[i].id == id && !_subs[i].removed) { Erase(i); return; }
    }
    void RemoveAll(const void* owner) {
        for (size_t i = _subs.size(); i-- > 0;)
            if (_subs[i].owner == owner && !_subs[i].removed) Erase(i);
    }
    void Clear() {
        for (size_t i = _subs.size(); i-- > 0;) Erase(i);
    }

    void Invoke(Args... args) {
        ++_depth;
        size_t n = _subs.size();
        for (size_t i = 0; i < n && i < _subs.size(); ++i) {
            if (_subs[i].removed) continue;
            auto fn = _subs[i].fn;  // the subscriber may remove itself while running
            fn(args...);
        }
        if (--_depth == 0 && _dirty) Compact();
    }
    void operator()(Args... args) { Invoke(args...); }

    size_t Count() const {
        size_t n = 0;
        for (auto& s : _subs) n += s.removed ? 0 : 1;
        return n;
    }
    bool Empty() const { return Count() == 0; }

private:
    struct Sub {
        Handle id = 0;
        const void* owner = nullptr;
        char key[16] = {};
        size_t keySize = 0;
        std::function<void(Args...)> fn;
        bool removed = false;
    };
    void Erase(size_t i) {
        if (_depth > 0) {
            _subs[i].removed = true;
            _dirty = true;
        } else {
            _subs.erase(_subs.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    void Compact() {
        std::erase_if(_subs, [](const Sub& s) { return s.removed; });
        _dirty = false;
    }
    std::vector<Sub> _subs;
    Handle _nextId = 0;
    int _depth = 0;
    bool _dirty = false;
};

}  // namespace engine
