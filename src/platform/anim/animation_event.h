#pragma once
// Clip events: a clip names an operation at a moment of its timeline, with one float, integer or text argument or
// none. The animator hands each event to the components on its own object that take it. C++ has no lookup of
// methods by name, so a component that wants clip events implements AnimationEventReceiver; the small table
// AnimationEventMethods maps operation names to member functions so the receiver reads like a list of operations.
#include "platform/scene/log.h"
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class AnimationEventArg {
public:
    enum class Kind { None, Float, Int, String };
    AnimationEventArg() = default;
    AnimationEventArg(float v) : _value(v) {}
    AnimationEventArg(double v) : _value(static_cast<float>(v)) {}
    AnimationEventArg(int v) : _value(v) {}
    AnimationEventArg(std::string v) : _value(std::move(v)) {}
    AnimationEventArg(const char* v) : _value(std::string(v)) {}

    Kind kind() const { return static_cast<Kind>(_value.index()); }
    bool isNone() const { return kind() == Kind::None; }
    // Numbers read as either numeric kind; a missing argument reads as 0 or "" (as a clip event that leaves its
    // parameter alone passes the default). Text never reads as a number.
    bool isNumeric() const { return kind() == Kind::Float || kind() == Kind::Int || kind() == Kind::None; }
    float floatValue() const;
    int intValue() const;
    const std::string& stringValue() const;

private:
    std::variant<std::monostate, float, int, std::string> _value;
};

struct AnimationEvent {
    float time = 0;              // seconds into the clip
    std::string functionName;    // the operation to call
    AnimationEventArg argument;
};

// Implemented by components that take clip events. Returns whether this component has an operation of that name
// (and so took the event); the animator warns once when no component on its object takes an event.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual bool OnAnimationEvent(std::string_view name, const AnimationEventArg& arg) = 0;
};

// A table of the operations a receiver offers, for example:
//
//     bool OnAnimationEvent(std::string_view name, const AnimationEventArg& arg) override {
//         static const auto methods = AnimationEventMethods<AnimatorEvent>()
//             .On("PushX", &AnimatorEvent::PushX)           // void PushX(float)
//             .On("StopRotatingPoseToSurface", &AnimatorEvent::StopRotatingPoseToSurface);
//         return methods.Dispatch(*this, name, arg);
//     }
//
// An event whose argument cannot be read as the operation's parameter (text for a number, a number for text) is
// refused with a warning and counts as taken, so the clip's mistake is reported once, not as "no receiver".
template <class T>
class AnimationEventMethods {
public:
    using NoArg = void (T::*)();
    using FloatArg = void (T::*)(float);
    using IntArg = void (T::*)(int);
    using StringArg = void (T::*)(const std::string&);

    AnimationEventMethods& On(std::string name, NoArg m) { return Add(std::move(name), m); }
    AnimationEventMethods& On(std::string name, FloatArg m) { return Add(std::move(name), m); }
    AnimationEventMethods& On(std::string name, IntArg m) { return Add(std::move(name), m); }
    AnimationEventMethods& On(std::string name, StringArg m) { return Add(std::move(name), m); }

    bool Dispatch(T& target, std::string_view name, const AnimationEventArg& arg) const {
        for (const Entry& e : _entries) {
            if (e.name != name) continue;
            if (auto* m = std::get_if<NoArg>(&e.method)) {
                (target.**m)();
            } else if (auto* f = std::get_if<FloatArg>(&e.method)) {
                if (!arg.isNumeric()) return Mismatch(name, "a number");
                (target.**f)(arg.floatValue());
            } else if (auto* i = std::get_if<IntArg>(&e.method)) {
                if (!arg.isNumeric()) return Mismatch(name, "a number");
                (target.**i)(arg.intValue());
            } else if (auto* s = std::get_if<StringArg>(&e.method)) {
                if (arg.kind() != AnimationEventArg::Kind::String && !arg.isNone()) return Mismatch(name, "text");
                (target.**s)(arg.stringValue());
            }
            return true;
        }
        return false;
    }

private:
    struct Entry {
        std::string name;
        std::variant<NoArg, FloatArg, IntArg, StringArg> method;
    };
    template <class M> AnimationEventMethods& Add(std::string name, M m) {
        _entries.push_back({std::move(name), m});
        return *this;
    }
    static bool Mismatch(std::string_view name, const char* wanted) {
        Log::Warning("animation event \"{}\" ignored: its operation takes {}", name, wanted);
        return true;
    }
    std::vector<Entry> _entries;
};

}  // namespace engine
