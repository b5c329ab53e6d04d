#pragma once
// The pose animation state machine. A controller lists states by name, each playing one clip, plus the clip-less
// state "Empty" that leaves the bones where they are (a limp or freely posed figure). An Animator on an object
// plays one state at a time (layer 0): Play starts a state from a normalised time, or leaves it running when it is
// already current; the current state's normalised time keeps growing past 1 as a looping or finished clip goes
// on. A state may hand over to another by itself once its time passes an exit time (a gun's shot clip returns to
// its rest pose, so the next shot plays it again), and a change of state may cross-fade: the bones the new clip
// moves blend from where they stood to the new pose over a few tenths of a second, along the shorter arc. Each frame the animator advances by game time (or by real time, for previews that must move while the game
// is paused), poses the bones below its object, and hands the clip events it passed to the components on its own
// object that take them (AnimationEventReceiver): each event once per pass, also when a long frame jumps over it
// or over several loops of a short clip.
//
// Controllers and clips are read-only and shared; everything that changes (the state, the time, the bones looked
// up) belongs to the animator, so a copy of an animated skeleton (a pose preview) animates on its own.
#include "platform/anim/animation_clip.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Parameters are the animator's own values that transitions test: numbers, flags, and triggers (flags that a
// transition clears when it is taken, so one shot plays once however long nobody looks).
enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0;  // flags and triggers: 0 off, anything else on
};

// If / IfNot test a flag or trigger; Greater / Less a number; Equals / NotEqual a whole number.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

// A hand-over the state makes by itself to state `to`, cross-fading over `duration` seconds. With an exit time it
// is taken once the state's normalised time passes `exitTime` (0 is the start, 1 the end of the first pass) and its
// conditions hold then; without one, as soon as its conditions hold. The time left in the frame carries on in the
// new state, so a chain of short clips keeps its rhythm whatever the frame length.
struct AnimatorTransition {
    int to = -1;  // index of the destination state in the controller
    bool hasExitTime = true;
    float exitTime = 1;
    float duration = 0;
    std::vector<AnimatorCondition> conditions;  // all must hold
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // none for a clip-less state
    std::vector<AnimatorTransition> transitions;
};

class AnimatorController {
public:
    static constexpr const char* kEmptyState = "Empty";
    // As the source of a transition: taken from whatever state is current (never into the state already
    // current), before the current state's own transitions. Such transitions need conditions and no exit time.
    static constexpr const char* kAnyState = "Any State";
    // A controller holds the clip-less state "Empty", which is also the state an animator starts in.
    AnimatorController();

    // A state named like the clip. Refused (false) for no clip or a name already taken.
    bool AddState(std::shared_ptr<const AnimationClip> clip);
    // A state of any name; with no clip it is clip-less.
    bool AddState(std::string name, std::shared_ptr<const AnimationClip> clip);
    bool SetDefaultState(std::string_view name);
    // The state `from` hands over to `to` once its normalised time passes `exitTime`, cross-fading over `duration`
    // seconds. Refused (false) for unknown states, an exit time that is negative or not a number, or a negative
    // duration. When several transitions of a state are passed in one step, the earliest exit time wins.
    bool AddTransition(std::string_view from, std::string_view to, float exitTime = 1, float duration = 0);
    // A transition with conditions (`transition.to` is filled in from `to`). Refused (false) as above, and for a
    // condition on an unknown parameter or of a mode its type does not take, or a transition with neither an exit
    // time nor a condition (it would be taken at once, every time).
    bool AddTransition(std::string_view from, std::string_view to, AnimatorTransition transition);
    // Refused (false) for an empty name or one already taken.
    bool AddParameter(std::string name, AnimatorParameterType type, float defaultValue = 0);
    const std::vector<AnimatorParameter>& parameters() const { return _parameters; }
    int FindParameter(std::string_view name) const;  // -1 when there is none
    const std::vector<AnimatorTransition>& anyStateTransitions() const { return _anyState; }

    const std::vector<AnimatorState>& states() const { return _states; }
    int FindState(std::string_view name) const;  // -1 when there is none
    int defaultState() const { return _default; }
    // Every clip the states play, in state order, each once.
    std::vector<std::shared_ptr<const AnimationClip>> animationClips() const;

private:
    std::vector<AnimatorState> _states;
    std::vector<AnimatorTransition> _anyState;
    std::vector<AnimatorParameter> _parameters;
    int _default = 0;
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

struct AnimatorStateInfo {
    std::string name;          // empty when the animator has no controller
    float normalizedTime = 0;  // seconds in the state / its length; grows past 1
    float length = 1;          // the clip's length; a clip-less state counts one second
    bool loop = false;
    bool IsName(std::string_view n) const { return name == n; }
};

class Animator : public Component {
public:
    // Play's default: keep the state running when it is already current, otherwise start it from its beginning.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    void SetController(std::shared_ptr<const AnimatorController> controller);  // enters the default state
    const AnimatorController* controller() const { return _controller.get(); }
    std::vector<std::shared_ptr<const AnimationClip>> animationClips() const;

    float speed() const { return _speed; }
    // Refused (false) for negative or non-finite speeds.
    bool SetSpeed(float speed);

    // Plays `state` from `normalizedTime` (a fraction of its length; 0 is the start). Refused with a warning, and
    // nothing changes, for an unknown state, a layer other than 0 or a time that is not a number.
    bool Play(std::string_view state, int layer = 0, float normalizedTime = kKeepTime);
    // As Play, but the bones the new state's clip moves blend from their present pose into it over `seconds` of the
    // animator's time (0 is Play). A state that is already current with the default time keeps running unfaded.
    bool CrossFade(std::string_view state, float seconds, int layer = 0, float normalizedTime = kKeepTime);
    // A cross-fade is under way.
    bool IsInTransition(int layer = 0) const;
    bool HasState(int layer, std::string_view state) const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;

    // The controller's parameters, as this animator holds them (each animator, and each copy, has its own). Setting
    // or reading a parameter the controller does not have, or as another type (a float as a flag), is refused
    // with a warning (false, or the default for reads). Ints read their value rounded toward zero.
    bool SetFloat(std::string_view name, float value);
    bool SetInteger(std::string_view name, int value);
    bool SetBool(std::string_view name, bool value);
    bool SetTrigger(std::string_view name);
    bool ResetTrigger(std::string_view name);
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool GetBool(std::string_view name) const;  // flags and triggers

    // Advances the animator by `seconds` of its own time (scaled by its speed), poses the bones and raises the
    // events passed. The engine calls it every frame with game or real frame time, as updateMode says.
    void Step(float seconds);
    // Looks the animated bones up again (after the skeleton below the animator was rebuilt).
    void Rebind();

protected:
    void Update() override;

private:
    struct BonePose {
        float rotationZ = 0, x = 0, y = 0;
    };
    struct Bindings {
        const AnimationClip* clip = nullptr;
        std::vector<Ref<Transform>> bones;
        std::vector<Transform*> scratch;
        bool valid = false;
        std::vector<std::string> warned;  // events already reported as having no receiver
        const AnimationClip* fadeClip = nullptr;  // the clip a cross-fade blends into
        std::vector<BonePose> fadeFrom;           // its bones as they stood when the fade began, per track
    };
    bool Start(std::string_view state, int layer, float normalizedTime, float fadeSeconds, const char* what);
    int Parameter(std::string_view name, bool (*accepts)(AnimatorParameterType), const char* what) const;
    bool Holds(const AnimatorTransition& t) const;
    void Consume(const AnimatorTransition& t);
    const AnimatorTransition* Pick(const AnimatorState& state, double from, double to, double& at) const;
    void Enter(int index, double seconds, float fadeSeconds);
    void Pose(const AnimatorState& state, double time);
    void EnterDefaultIfNeeded();
    void Bind(const AnimationClip& clip);
    void FireEvents(const AnimationClip& clip, double from, double to, bool includeFrom);
    bool Deliver(const AnimationEvent& event, const AnimationClip& clip);

    std::shared_ptr<const AnimatorController> _controller;
    int _state = -1;             // index into the controller's states; -1 before the first state is entered
    double _time = 0;            // seconds played in the state (grows without wrapping)
    bool _startPending = true;   // events at the state's starting moment are still due
    uint64_t _playCount = 0;     // changes with every Play, so events stop when one of them switches the state
    float _speed = 1;
    float _fadeDuration = 0;     // seconds of the cross-fade under way; 0 when none
    float _fadeElapsed = 0;
    mutable std::vector<float> _parameters;  // one per controller parameter, in its order (grown on first use)
    EngineState<Bindings> _bindings;
};

}  // namespace engine
