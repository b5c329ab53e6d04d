/*
 * Turns a frame's touches, mouse state and key presses into handler calls on interface objects.
 * Process drives it: it lays out the canvases if asked, feeds each finger and then the mouse
 * through ProcessPointer, ends pointers that were not reported, and handles keys last.
 * ProcessPointer hit-tests the position, updates hover, and hands over to Press, ProcessDrag or
 * Release. What a press found is kept in the pointer's event data until Release clears it, so
 * those three must run in that order. The selection is shared: presses and keys both change it
 * through SetSelectedGameObject. Separate queries find or scroll to elements by name path.
 */
#include "platform/ui/event_system.h"
#include "platform/ui/scroll_rect.h"
#include "platform/input/raw_input.h"
#include "platform/render/camera.h"
#include "platform/render/render_device.h"
#include "platform/scene/application.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"
#include <algorithm>
#include <cmath>
#include <string_view>

namespace engine {

namespace {

// Every enabled system, in no meaningful order: current() picks by enable number, not by place in
// this list.
std::vector<EventSystem*>& EnabledSystems() {
    // Never destroyed: objects removed during the program's own teardown still find it.
    static auto* list = new std::vector<EventSystem*>();
    return *list;
}
uint64_t gEnableCounter = 0;

// Calls every enabled handler of type T on the object itself.
template <class T, class F>
void ExecuteOn(GameObject* go, F&& fn) {
    // A null object is accepted, so callers pass the target of an event without testing it first.
    // Parents are not tried here.
    if (!go) return;
    // The handlers are gathered as Refs before the first call, because a handler may disable,
    // remove or add components. Each one is checked again just before its own call, and components
    // added meanwhile miss this event.
    std::vector<Ref<Component>> handlers;
    for (Component* c : go->components())
        if (dynamic_cast<T*>(c) && c->isActiveAndEnabled()) handlers.emplace_back(c);
    for (Ref<Component>& h : handlers)
        if (Component* c = h.get(); c && c->isActiveAndEnabled()) fn(*dynamic_cast<T*>(c));
}

// Expects `roots` topmost first: the first canvas that reports a hit wins and the ones below are
// not asked. Taking the list as a parameter lets a caller that tests many points gather it once.
GameObject* TopHit(Vector2 screen, const std::vector<Canvas*>& roots) {
    for (Canvas* c : roots)
        if (GameObject* go = c->Raycast(screen)) return go;
    return nullptr;
}

bool InSubtree(const GameObject& go, const GameObject& root) { return go.transform().IsChildOf(root.transform()); }

// Whether the names on the way up from `go` end with the '/'-separated names of `suffix`.
bool PathEndsWith(const GameObject& go, std::string_view suffix) {
    while (!suffix.empty() && suffix.back() == '/') suffix.remove_suffix(1);
    // An empty suffix, or one made of slashes alone, matches nothing; without this test the loop
    // below would be skipped and every object would match.
    if (suffix.empty()) return false;
    const Transform* t = &go.transform();
    // Compares whole names from the right while climbing the parents. For "Panel/Item 0" the
    // object must be named "Item 0" and its parent "Panel"; what stands above Panel does not
    // matter. Running out of parents before names is a mismatch.
    while (!suffix.empty()) {
        if (!t) return false;
        size_t cut = suffix.rfind('/');
        std::string_view last = cut == std::string_view::npos ? suffix : suffix.substr(cut + 1);
        if (t->gameObject().name() != last) return false;
        suffix = cut == std::string_view::npos ? std::string_view{} : suffix.substr(0, cut);
        t = t->parent();
    }
    return true;
}

// True when some active graphic in the object's branch takes the pointer, so a button whose
// picture is a child counts as well.
bool HasRaycastTarget(const GameObject& go) {
    for (Graphic* g : go.GetComponentsInChildren<Graphic>())
        if (g->raycastTarget && g->isActiveAndEnabled()) return true;
    return false;
}

}  // namespace

// The event holds no selection of its own; it asks the current system, so the answer follows
// changes made while handlers run.
GameObject* BaseEventData::selectedObject() const {
    EventSystem* es = EventSystem::current();
    return es ? es->currentSelectedGameObject() : nullptr;
}

// Among several enabled systems the one enabled last wins; when it goes, the one enabled before it
// takes over again. Null when none is enabled.
EventSystem* EventSystem::current() {
    auto& list = EnabledSystems();
    EventSystem* best = nullptr;
    for (EventSystem* es : list)
        if (es->isActiveAndEnabled() && (!best || es->_enableOrder > best->_enableOrder)) best = es;
    return best;
}

void EventSystem::OnEnable() {
    UiSystem::Install();
    // A fresh number on each enable, so a system that is switched off and on again becomes the
    // current one.
    _enableOrder = ++gEnableCounter;
    auto& list = EnabledSystems();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void EventSystem::OnDisable() {
    // Leaving the list comes first: handlers called below that ask for the current system get
    // another one or null, not the one shutting down.
    std::erase(EnabledSystems(), this);
    // Whatever was held ends without a click; hovered elements are left.
    for (Pointer& p : _pointers) {
        if (p.data.pressed) Release(p, nullptr, true);
        HandleEnterExit(p, nullptr);
    }
    _pointers.clear();
    _over.clear();
    // Comes after the releases, so the selected object hears its deselection once the held
    // pointers have ended.
    SetSelectedGameObject(nullptr);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    return PointerOverGameObject(pointerId) != nullptr;
}

// Answers from the hits recorded by the latest Process, without a new raycast. A finger lifted in
// that pass is still found until the next one; an unknown id gives null.
GameObject* EventSystem::PointerOverGameObject(int pointerId) const {
    for (const Over& o : _over)
        if (o.id == pointerId) return o.go.get();
    return nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    // A call made from inside OnDeselect or OnSelect is ignored, which keeps the two handlers from
    // selecting back and forth without end.
    if (_selecting) return;
    if (go == _selected.get()) return;
    _selecting = true;
    BaseEventData data;
    GameObject* old = _selected.get();
    ExecuteOn<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(data); });
    // Changed between the two calls: the old object is still the selected one during OnDeselect,
    // the new one already is during OnSelect.
    _selected = go;
    ExecuteOn<ISelectHandler>(go, [&](ISelectHandler& h) { h.OnSelect(data); });
    _selecting = false;
}

// Runs a full layout pass on each call so that changes made just before are seen.
GameObject* EventSystem::RaycastTop(Vector2 screen) {
    Canvas::ForceUpdateCanvases();
    std::vector<Canvas*> roots;
    Canvas::RootsTopmostFirst(roots);
    return TopHit(screen, roots);
}

void EventSystem::RaycastAll(Vector2 screen, std::vector<GameObject*>& out) {
    Canvas::ForceUpdateCanvases();
    std::vector<Canvas*> roots;
    Canvas::RootsTopmostFirst(roots);
    for (Canvas* c : roots) c->RaycastAll(screen, out);
}

// Gathers the active elements whose path matches, topmost canvas first, and takes the first that a
// press can really reach. `screenPoint` is written on success and left alone otherwise.
bool EventSystem::FindClickTarget(const std::string& nameSuffix, Vector2& screenPoint) {
    Canvas::ForceUpdateCanvases();
    std::vector<Canvas*> roots;
    Canvas::RootsTopmostFirst(roots);
    // A point of `rt` at which a press reaches it: the centre first, then points spread over the element, for one
    // that is partly covered or clipped.
    auto reach = [&](RectTransform& rt) {
        GameObject& go = rt.gameObject();
        Rect r = rt.rect();
        // An element without area has no point to press.
        if (r.width <= 0 || r.height <= 0) return false;
        bool ownTarget = HasRaycastTarget(go);
        static const float kSpots[] = {0.5f, 0.3f, 0.7f, 0.15f, 0.85f};
        // Tries up to 25 points, row by row from the middle. For a 200 by 100 rectangle at the
        // origin the first are (100, 50), (60, 50) and (140, 50).
        for (float fy : kSpots)
            for (float fx : kSpots) {
                Vector2 screen = rt.LocalToScreen({r.x + r.width * fx, r.y + r.height * fy});
                GameObject* hit = TopHit(screen, roots);
                // An element with a target of its own must be hit itself or through a descendant.
                // One without, such as a label on a button, counts as reached when the hit object
                // is one of its ancestors, since that is what a press on the label lands on.
                if (hit && (ownTarget ? InSubtree(*hit, go) : InSubtree(go, *hit))) {
                    screenPoint = screen;
                    return true;
                }
            }
        return false;
    };
    std::vector<RectTransform*> elements, named;
    for (Canvas* canvas : roots) {
        elements.clear();
        canvas->Elements(elements);
        for (RectTransform* rt : elements)
            if (rt->gameObject().activeInHierarchy() && PathEndsWith(rt->gameObject(), nameSuffix)) named.push_back(rt);
    }
    for (RectTransform* rt : named)
        if (reach(*rt)) return true;
    return false;
}

// Scrolls for the first match that lies in a scroll view and stops there. True means a scroll view
// was asked to move, not that the element can now be pressed; FindClickTarget answers that.
bool EventSystem::ScrollIntoViewToClick(const std::string& nameSuffix) {
    Canvas::ForceUpdateCanvases();
    std::vector<Canvas*> roots;
    Canvas::RootsTopmostFirst(roots);
    std::vector<RectTransform*> elements;
    for (Canvas* canvas : roots) {
        elements.clear();
        canvas->Elements(elements);
        for (RectTransform* rt : elements)
            if (rt->gameObject().activeInHierarchy() && PathEndsWith(rt->gameObject(), nameSuffix))
                if (ScrollRect* scroll = rt->gameObject().GetComponentInParent<ScrollRect>()) {
                    scroll->ScrollIntoView(*rt);
                    // Laid out again so that the caller's next hit test sees the moved content.
                    Canvas::ForceUpdateCanvases();
                    return true;
                }
    }
    return false;
}

// Finds the pointer with this id or starts one.
EventSystem::Pointer& EventSystem::Get(int id) {
    for (Pointer& p : _pointers)
        if (p.data.pointerId == id) return p;
    _pointers.emplace_back();
    Pointer& p = _pointers.back();
    p.data.pointerId = id;
    // Not a number marks a pointer with no earlier position; ProcessPointer then reports a delta
    // of zero instead of a jump from the origin.
    p.data.position = {NAN, NAN};
    return p;
}

// The threshold is meant for a screen 1080 pixels high and grows with the real height: a setting
// of 10 becomes 20 at 2160. It never falls below one pixel. The render device's height takes
// precedence over the camera's.
float EventSystem::DragThreshold() const {
    float h = static_cast<float>(Camera::screenHeight());
    if (RenderDevice* d = RenderDevice::Current()) h = static_cast<float>(d->drawableHeight());
    return std::max(1.0f, pixelDragThreshold * h / 1080.0f);
}

void EventSystem::Process(bool layout) {
    if (layout) Canvas::ForceUpdateCanvases();
    _over.clear();
    // Pointers that no input below marks as seen are ended after the input has been handled.
    for (Pointer& p : _pointers) p.seen = false;

    for (const Touch& t : RawInput::touches()) {
        Pointer& p = Get(t.fingerId);
        p.seen = true;
        bool began = t.phase == TouchPhase::Began;
        bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        ProcessPointer(p, t.position, began, ended, t.phase == TouchPhase::Canceled, false);
    }

    // The mouse: its place is always reported; its button only where it is not standing in for a finger.
    bool buttons = RawInput::touchCount() == 0 && !Application::isMobilePlatform();
    Pointer& m = Get(kMousePointerId);
    // Marked on every pass, so the mouse's pointer is never dropped with the lost fingers and
    // keeps its last position.
    m.seen = true;
    bool down = buttons && RawInput::GetMouseButtonDown(kMouseLeft);
    // A button found no longer held also ends the press, so a missed release event cannot leave it
    // stuck.
    bool up = m.data.pressed && (RawInput::GetMouseButtonUp(kMouseLeft) || !RawInput::GetMouseButton(kMouseLeft));
    if (m.data.pressed && down) up = false;
    ProcessPointer(m, RawInput::mousePosition(), down && !m.data.pressed, up, !buttons && up, !Application::isMobilePlatform());
    Vector2 wheel = RawInput::mouseScrollDelta();
    if ((wheel.x != 0 || wheel.y != 0) && !Application::isMobilePlatform()) {
        m.data.scrollDelta = wheel;
        ExecuteHierarchy<IScrollHandler>(m.data.pointerEnter.get() ? m.data.pointerEnter.get() : PointerOverGameObject(kMousePointerId),
                                         [&](IScrollHandler& h) { h.OnScroll(m.data); });
        // The event data outlives the frame; without this reset later events of the mouse would
        // carry an old scroll amount.
        m.data.scrollDelta = {0, 0};
    }

    // Fingers that are gone without an end (a lost snapshot) end without a click.
    for (Pointer& p : _pointers)
        if (!p.seen) {
            if (p.data.pressed) Release(p, nullptr, true);
            HandleEnterExit(p, nullptr);
        }
    // Dropped after their exit calls, so a finger id used again starts with fresh data.
    std::erase_if(_pointers, [](const Pointer& p) { return !p.seen; });
    // Last, so keys act on the selection that this pass's presses have left.
    ProcessKeys();
}

void EventSystem::ProcessKeys() {
    if (!sendNavigationEvents) return;
    GameObject* selected = _selected.get();
    Selectable* current = selected ? selected->GetComponent<Selectable>() : nullptr;
    bool shift = Any(RawInput::modifiers() & KeyMod::Shift);
    // Tab leaves even a text field being typed into.
    if (RawInput::GetKeyDown(Key::Tab)) {
        std::vector<Selectable*> order;
        Selectable::Navigable(order);
        if (order.empty()) return;
        auto at = std::find(order.begin(), order.end(), current);
        size_t n = order.size();
        // With nothing from the list selected, Tab starts at the first control and Shift+Tab at
        // the last. Otherwise it wraps: adding n - 1 modulo n steps back by one, so with three
        // controls Shift+Tab goes from 0 to (0 + 2) % 3 = 2.
        size_t next = at == order.end() ? (shift ? n - 1 : 0)
                                        : (static_cast<size_t>(at - order.begin()) + (shift ? n - 1 : 1)) % n;
        order[next]->Select();
        return;
    }
    // A control that takes keys for itself keeps the arrows and Return from being used for
    // navigation.
    if (current && current->consumesKeys()) return;
    static const std::pair<Key, MoveDirection> kArrows[] = {{Key::LeftArrow, MoveDirection::Left},
                                                            {Key::RightArrow, MoveDirection::Right},
                                                            {Key::UpArrow, MoveDirection::Up},
                                                            {Key::DownArrow, MoveDirection::Down}};
    for (auto [key, dir] : kArrows) {
        if (!RawInput::GetKeyDown(key)) continue;
        if (current && current->isActiveAndEnabled()) {
            current->OnMove(dir);
        } else {
            // Nothing chosen yet: the first arrow picks the first control.
            std::vector<Selectable*> order;
            Selectable::Navigable(order);
            if (!order.empty()) order.front()->Select();
        }
        // One arrow per frame: the first pressed in the table's order is used, and Return is not
        // looked at in that frame.
        return;
    }
    if ((RawInput::GetKeyDown(Key::Return) || RawInput::GetKeyDown(Key::KeypadEnter)) && current &&
        current->IsInteractable()) {
        current->OnSubmit();
        // Other click handlers on the control (a tool bar button's own outline) act as they do for a click.
        if (GameObject* go = _selected.get()) {
            PointerEventData click;
            RectTransform* rt = go->GetComponent<RectTransform>();
            // No pointer was involved, so the click is placed at the centre of the control for
            // handlers that read a position.
            click.position = click.pressPosition = rt ? rt->screenRect().center() : Vector2{};
            click.pointerPress = click.rawPointerPress = click.pointerClick = go;
            click.eligibleForClick = true;
            ExecuteOn<IPointerClickHandler>(go, [&](IPointerClickHandler& h) {
                // Selectables are passed over: the control has just had OnSubmit and would
                // otherwise act twice.
                if (!dynamic_cast<Selectable*>(&h)) h.OnPointerClick(click);
            });
        }
    }
}

void EventSystem::ProcessPointer(Pointer& p, Vector2 position, bool pressedNow, bool releasedNow, bool canceled,
                                 bool hover) {
    PointerEventData& d = p.data;
    d.delta = d.position.IsFinite() ? position - d.position : Vector2{};
    d.position = position;
    std::vector<Canvas*> roots;
    Canvas::RootsTopmostFirst(roots);
    GameObject* over = TopHit(position, roots);
    // Recorded before any handler runs, so a handler asking what lies under this pointer gets this
    // pass's answer.
    _over.push_back({d.pointerId, over});
    // A mouse that does not hover (mobile platforms) causes no enter or exit calls while it is not
    // pressed.
    if (hover || d.pressed || pressedNow) HandleEnterExit(p, over);
    if (pressedNow) {
        // A new press while the old one is still held ends the old one as cancelled, so it gives
        // no click.
        if (d.pressed) Release(p, over, true);
        Press(p, over);
    } else if (d.pressed) {
        ProcessDrag(p);
    }
    if (releasedNow && d.pressed) Release(p, over, canceled);
    if (releasedNow && !hover) HandleEnterExit(p, nullptr);   // a lifted finger is over nothing
}

void EventSystem::Press(Pointer& p, GameObject* over) {
    PointerEventData& d = p.data;
    d.pressed = true;
    d.eligibleForClick = true;
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = d.position;
    d.delta = {0, 0};

    // Selection: a press on a control that can be used selects it; any other press clears the selection.
    GameObject* selectTarget = GetEventHandler<ISelectHandler>(over);
    Selectable* selectable = selectTarget ? selectTarget->GetComponent<Selectable>() : nullptr;
    GameObject* newSelection = selectable && selectable->IsInteractable() ? selectTarget : nullptr;
    if (!selectable && selectTarget) newSelection = selectTarget;   // some other selectable kind of element
    SetSelectedGameObject(newSelection);

    GameObject* press = ExecuteHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    // When nothing on the way up takes the pointer-down event, the click handler becomes the
    // pressed object; Release needs a pressed object to give a click.
    if (!press) press = GetEventHandler<IPointerClickHandler>(over);
    d.pointerPress = press;
    d.rawPointerPress = over;
    // Remembered for Release, which clicks when the pointer is let go over the same handler.
    d.pointerClick = GetEventHandler<IPointerClickHandler>(over);
    d.pointerDrag = GetEventHandler<IDragHandler>(over);
    if (GameObject* drag = d.pointerDrag.get())
        ExecuteOn<IInitializePotentialDragHandler>(drag, [&](IInitializePotentialDragHandler& h) {
            h.OnInitializePotentialDrag(d);
        });
}

void EventSystem::ProcessDrag(Pointer& p) {
    PointerEventData& d = p.data;
    GameObject* drag = d.pointerDrag.get();
    if (!drag) return;
    bool moved = d.delta.x != 0 || d.delta.y != 0;
    // A pointer held still sends no drag events.
    if (!moved) return;
    if (!d.dragging) {
        // Measured from where the press began, not from the last frame, so slow movement adds up:
        // with a threshold of 10, steps of 4 pixels in one direction start the drag at the third,
        // 12 pixels away.
        bool far = (d.position - d.pressPosition).magnitude() >= DragThreshold();
        if (d.useDragThreshold && !far) return;
        ExecuteOn<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        // A handler may pass the drag on (a slider in a list hands a drag across it to the list).
        if (GameObject* next = d.pointerDrag.get(); next && next != drag) {
            drag = next;
            ExecuteOn<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        }
        // A begin handler may also have refused the drag by clearing it; the press then stays as
        // it was.
        if (!d.pointerDrag) return;
        drag = d.pointerDrag.get();
        d.dragging = true;
        // Dragging something else (a list under a button) takes the press away from the button: no click.
        if (d.pointerPress.get() != drag) {
            ExecuteOn<IPointerUpHandler>(d.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
            d.eligibleForClick = false;
            d.pointerPress = nullptr;
            d.rawPointerPress = nullptr;
        }
    }
    if (GameObject* still = d.pointerDrag.get())
        ExecuteOn<IDragHandler>(still, [&](IDragHandler& h) { h.OnDrag(d); });
}

// Ends a press in a fixed order: pointer up, then the click, then the end of the drag. The fields
// are cleared last because the handlers receive this same data.
void EventSystem::Release(Pointer& p, GameObject* over, bool canceled) {
    PointerEventData& d = p.data;
    ExecuteOn<IPointerUpHandler>(d.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(over);
    // A click needs the press and the release to lead to the same click handler, not to the same
    // graphic: pressing a button's label and letting go on its icon still clicks the button.
    if (!canceled && d.eligibleForClick && d.pointerClick && d.pointerClick.get() == clickHandler &&
        d.pointerPress.get())
        ExecuteOn<IPointerClickHandler>(clickHandler, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    if (d.dragging)
        ExecuteOn<IEndDragHandler>(d.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    d.pressed = false;
    d.dragging = false;
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
    d.pointerDrag = nullptr;
    d.pointerClick = nullptr;
}

// Hover covers the element and all its ancestors. Moving from one child of a panel to another
// sends an exit to the first and an enter to the second, while the panel hears nothing. Null means
// the pointer is over nothing, and everything hovered gets its exit.
void EventSystem::HandleEnterExit(Pointer& p, GameObject* newEnter) {
    PointerEventData& d = p.data;
    std::vector<Ref<GameObject>> chain;
    for (Transform* t = newEnter ? &newEnter->transform() : nullptr; t; t = t->parent())
        chain.emplace_back(&t->gameObject());
    auto contains = [](const std::vector<Ref<GameObject>>& list, GameObject* go) {
        for (const Ref<GameObject>& r : list)
            if (r.get() == go) return true;
        return false;
    };
    std::vector<Ref<GameObject>> old = std::move(p.hovered);
    // The new state is stored before any handler is called, so handlers find the pointer already
    // on its new element.
    p.hovered = chain;
    d.pointerEnter = newEnter;
    for (Ref<GameObject>& r : old)
        if (GameObject* go = r.get(); go && !contains(chain, go))
            ExecuteOn<IPointerExitHandler>(go, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
    // Enters run from the outermost ancestor inwards, the reverse of the exits above.
    for (size_t i = chain.size(); i-- > 0;)
        if (GameObject* go = chain[i].get(); go && !contains(old, go))
            ExecuteOn<IPointerEnterHandler>(go, [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
}

}  // namespace engine
