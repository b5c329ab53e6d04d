#pragma once
// The event system: which interface element lies under each pointer, and the pointer events its components get.
//
// Pointers: every touch by its finger id (0 for the first finger, 1 for a second one…), and the mouse with the id
// kMousePointerId. Touches are processed whenever there are any; the mouse's left button only when there are none
// and the program does not play a touch platform (where the mouse follows the first finger). Where the mouse is, is
// reported in any case.
//
// It never takes input away from the game: it only reports whether a pointer is over the interface, and the game's
// tools read that report and decide. Events go to the first object at or above the element under the pointer that
// has an enabled component implementing the handler, and to every such component on that object:
//   down → (drag threshold passed: begin drag, drag…, end drag) → up → click (released over the pressed object,
//   no drag of another object in between). Enter / exit follow the pointer (the mouse always, a finger while down).
// A begin-drag handler may pass the drag on by setting pointerDrag to another object, which then gets the begin
// and the rest of the drag (a slider in a scrolling list hands a drag across its track to the list).
// Pressing a selectable control that can be used selects it; pressing anywhere else (another element, or the
// scene) clears the selection.
//
// While a control is selected the keyboard can move the selection and use the control (selectable.h).
//
// The event system runs before the frame's per-frame updates, after the interface is laid out, so every component
// sees this frame's report and this frame's selection.
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/object.h"
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

constexpr int kMousePointerId = -1;

class BaseEventData {
public:
    // The object selected in the interface now, or null.
    GameObject* selectedObject() const;
};

class PointerEventData : public BaseEventData {
public:
    int pointerId = kMousePointerId;
    Vector2 position;            // screen pixels, origin bottom-left
    Vector2 delta;               // movement since the last frame
    Vector2 pressPosition;
    Vector2 scrollDelta;         // the wheel, for scroll events
    Ref<GameObject> pointerEnter;       // the element under the pointer
    Ref<GameObject> pointerPress;       // the object that took the press
    Ref<GameObject> rawPointerPress;    // the element pressed, handler or not
    Ref<GameObject> pointerDrag;        // the object that takes the drag
    Ref<GameObject> pointerClick;       // the object a release would click
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;       // an IInitializePotentialDragHandler may switch it off
    bool pressed = false;               // down and not yet released
};

// Handler interfaces: a component derives from the ones it wants.
class IPointerEnterHandler { public: virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData& e) = 0; };
class IPointerExitHandler { public: virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(PointerEventData& e) = 0; };
class IPointerDownHandler { public: virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData& e) = 0; };
class IPointerUpHandler { public: virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData& e) = 0; };
class IPointerClickHandler { public: virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData& e) = 0; };
class IInitializePotentialDragHandler { public: virtual ~IInitializePotentialDragHandler() = default; virtual void OnInitializePotentialDrag(PointerEventData& e) = 0; };
class IBeginDragHandler { public: virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData& e) = 0; };
class IDragHandler { public: virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData& e) = 0; };
class IEndDragHandler { public: virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData& e) = 0; };
class IScrollHandler { public: virtual ~IScrollHandler() = default; virtual void OnScroll(PointerEventData& e) = 0; };
class ISelectHandler { public: virtual ~ISelectHandler() = default; virtual void OnSelect(BaseEventData& e) = 0; };
class IDeselectHandler { public: virtual ~IDeselectHandler() = default; virtual void OnDeselect(BaseEventData& e) = 0; };

class EventSystem : public Component {
public:
    // The event system of the running scene (the one enabled last), or null.
    static EventSystem* current();

    // Movement (screen pixels at a 1080-pixel-high screen, scaled with the screen's height) before a press becomes
    // a drag.
    float pixelDragThreshold = 10;
    // Arrow keys, Tab and Return move and use the selection (selectable.h).
    bool sendNavigationEvents = true;

    // Whether the pointer is over an interface element this frame. Touch ids are finger ids; a finger is reported
    // in the frames it is listed, including the frame it lifts.
    bool IsPointerOverGameObject(int pointerId) const;
    bool IsPointerOverGameObject() const { return IsPointerOverGameObject(kMousePointerId); }
    // The element under the pointer this frame, or null.
    GameObject* PointerOverGameObject(int pointerId) const;

    GameObject* currentSelectedGameObject() const { return _selected.get(); }
    // Deselects the old object and selects the new one (null clears); a call made while a selection is changing
    // is refused.
    void SetSelectedGameObject(GameObject* go);
    bool alreadySelecting() const { return _selecting; }

    // The topmost element under a screen point over all canvases, and every one (topmost first). They lay the
    // interface out first.
    static GameObject* RaycastTop(Vector2 screen);
    static void RaycastAll(Vector2 screen, std::vector<GameObject*>& out);

    // Scripted clicks: the interface element whose path of object names ends with `nameSuffix` (whole names:
    // "Spawn" matches "Canvas/Tools/Spawn", not "Respawn") and a screen point at which a press reaches it. False
    // when no such element is active, or every one is clipped away or covered.
    static bool FindClickTarget(const std::string& nameSuffix, Vector2& screenPoint);
    // Scrolls the first such element that sits in a scroll view into view, as a player would before pressing it;
    // false when there is none.
    static bool ScrollIntoViewToClick(const std::string& nameSuffix);

    // One pass over this frame's input (the frame's interface hook calls it with layout already done; tests may
    // call it with layout = true).
    void Process(bool layout = true);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Pointer {
        PointerEventData data;
        bool seen = false;
        std::vector<Ref<GameObject>> hovered;   // the enter chain, element first
    };
    Pointer& Get(int id);
    void ProcessPointer(Pointer& p, Vector2 position, bool pressedNow, bool releasedNow, bool canceled, bool hover);
    void Press(Pointer& p, GameObject* over);
    void Release(Pointer& p, GameObject* over, bool canceled);
    void HandleEnterExit(Pointer& p, GameObject* newEnter);
    void ProcessDrag(Pointer& p);
    void ProcessKeys();
    float DragThreshold() const;

    std::vector<Pointer> _pointers;
    struct Over { int id; Ref<GameObject> go; };
    std::vector<Over> _over;                     // this frame's report
    Ref<GameObject> _selected;
    bool _selecting = false;
    uint64_t _enableOrder = 0;
};

// Calls `fn` for every enabled component of type T on the first object at or above `go` that has one; returns
// that object (null when none).
template <class T, class F>
GameObject* ExecuteHierarchy(GameObject* go, F&& fn);
// The object such a call would reach, without calling.
template <class T>
GameObject* GetEventHandler(GameObject* go);

}  // namespace engine

#include "platform/scene/game_object.h"

namespace engine {

template <class T>
GameObject* GetEventHandler(GameObject* go) {
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
        for (Component* c : t->gameObject().components())
            if (dynamic_cast<T*>(c) && c->isActiveAndEnabled()) return &t->gameObject();
    return nullptr;
}

template <class T, class F>
GameObject* ExecuteHierarchy(GameObject* go, F&& fn) {
    GameObject* target = GetEventHandler<T>(go);
    if (!target) return nullptr;
    // A handler may add or remove components, or remove the object: keep handles and look again before each call.
    std::vector<Ref<Component>> handlers;
    for (Component* c : target->components())
        if (dynamic_cast<T*>(c) && c->isActiveAndEnabled()) handlers.emplace_back(c);
    for (Ref<Component>& h : handlers)
        if (Component* c = h.get(); c && c->isActiveAndEnabled()) fn(*dynamic_cast<T*>(c));
    return target;
}

}  // namespace engine
