#pragma once
// The notification of a control (a button's click, a slider's new value). Unlike engine::Event, its listeners
// travel with copies of the control: a listener added for a component (AddListener(target, method)) holds that
// component by Ref, so a copy of a panel template calls the copy's own component; a function listener is copied
// with its captures (capture Refs, not raw pointers, when it should follow a copy).
#include "platform/scene/object.h"
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

template <class... Args>
class UiEvent {
public:
    using Handle = uint64_t;

    template <class T>
    Handle AddListener(T* target, void (T::*method)(Args...)) {
        Ref<T> ref(target);
        return AddListener([ref, method](Args... a) {
            if (T* t = ref.get()) (t->*method)(a...);
        });
    }
    Handle AddListener(std::function<void(Args...)> fn) {
        if (!fn) return 0;
        _listeners.push_back({++_nextId, std::move(fn)});
        return _nextId;
    }
    void RemoveListener(Handle id) {
        std::erase_if(_listeners, [id](const Listener& l) { return l.id == id; });
    }
    void RemoveAllListeners() { _listeners.clear(); }
    size_t listenerCount() const { return _listeners.size(); }

    // Calls the listeners in the order they were added; one added or removed meanwhile takes effect next time.
    void Invoke(Args... args) {
        if (_listeners.empty()) return;
        std::vector<Listener> now = _listeners;
        for (Listener& l : now)
            if (Contains(l.id)) l.fn(args...);
    }

private:
    struct Listener {
        Handle id;
        std::function<void(Args...)> fn;
    };
    bool Contains(Handle id) const {
        for (const Listener& l : _listeners)
            if (l.id == id) return true;
        return false;
    }
    std::vector<Listener> _listeners;
    Handle _nextId = 0;
};

}  // namespace engine
