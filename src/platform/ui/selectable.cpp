/*
 * Tracks pointer, press and selection state for interface controls and shows it as a tint on a
 * target graphic. Enabled controls register in one shared list, which the direction keys search
 * for the next control by position on the screen. Event handlers only set flags and call
 * RefreshLook, which derives a single state from them. Button and PressAndHold add their own
 * events on top, gated by IsInteractable.
 */
#include "platform/ui/selectable.h"
#include "platform/scene/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Holds controls in the order they were enabled. OnEnable adds to it, OnDisable and the destructor
// remove.
std::vector<Selectable*>& Enabled() {
    // Never destroyed: objects removed during the program's own teardown still find it.
    static auto* list = new std::vector<Selectable*>();
    return *list;
}

// The element's box on the screen when the keys may reach it.
bool NavigableBox(const Selectable& s, Rect& box) {
    if (s.navigation.mode == Navigation::Mode::None || !s.IsInteractable()) return false;
    RectTransform* rt = s.GetComponent<RectTransform>();
    if (!rt || !rt->laidOut()) return false;
    Canvas* c = rt->canvas();
    if (!c || !c->isActiveAndEnabled()) return false;
    box = rt->screenRect();
    // A collapsed element has a box without area and cannot be reached.
    return box.width > 0 && box.height > 0;
}

}  // namespace

Selectable::~Selectable() { std::erase(Enabled(), this); }

// Lists reachable controls in reading order, higher top edges first, then left to right. Tops of
// 300 at x 200, 300 at x 50 and 120 at x 0 come out as second, first, third. Tops are compared
// exactly, so even a slightly higher control goes first; full ties keep the order of enabling.
void Selectable::Navigable(std::vector<Selectable*>& out) {
    out.clear();
    std::vector<std::pair<Rect, Selectable*>> found;
    for (Selectable* s : Enabled()) {
        Rect box;
        if (NavigableBox(*s, box)) found.push_back({box, s});
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        if (a.first.yMax() != b.first.yMax()) return a.first.yMax() > b.first.yMax();
        return a.first.x < b.first.x;
    });
    for (auto& f : found) out.push_back(f.second);
}

Selectable* Selectable::FindSelectable(MoveDirection dir) const {
    if (navigation.mode == Navigation::Mode::None) return nullptr;
    if (navigation.mode == Navigation::Mode::Explicit) {
        const Ref<Selectable>* pick = nullptr;
        switch (dir) {
            case MoveDirection::Left: pick = &navigation.selectOnLeft; break;
            case MoveDirection::Right: pick = &navigation.selectOnRight; break;
            case MoveDirection::Up: pick = &navigation.selectOnUp; break;
            case MoveDirection::Down: pick = &navigation.selectOnDown; break;
        }
        Selectable* s = pick->get();
        // An explicit target that is unset or not interactable ends the search; there is no
        // fallback to the search by position.
        return s && s->IsInteractable() ? s : nullptr;
    }
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt || !rt->laidOut()) return nullptr;
    Rect from = rt->screenRect();
    Vector2 d = dir == MoveDirection::Left ? Vector2{-1, 0} : dir == MoveDirection::Right ? Vector2{1, 0}
              : dir == MoveDirection::Up   ? Vector2{0, 1}  : Vector2{0, -1};
    // From the middle of the edge facing that way, the candidate most nearly straight ahead and near wins.
    Vector2 edge = from.center() + Vector2{d.x * from.width * 0.5f, d.y * from.height * 0.5f};
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : Enabled()) {
        Rect box;
        if (s == this || !NavigableBox(*s, box)) continue;
        Vector2 v = box.center() - edge;
        float along = v.x * d.x + v.y * d.y;
        // Skips centres level with or behind the edge, which also keeps every score above the
        // starting 0.
        if (along <= 0) continue;
        // This is the cosine of the angle off the direction divided by the distance. A centre 100
        // straight ahead scores 100 / 10000 = 0.01; one 40 ahead and 80 aside scores 40 / 8000 =
        // 0.005 and loses although it is nearer.
        float score = along / std::max(v.sqrMagnitude(), 1e-6f);
        // The strict comparison lets the control enabled earlier win a tie.
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

void Selectable::OnMove(MoveDirection dir) {
    if (Selectable* next = FindSelectable(dir)) next->Select();
}

bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    RectTransform* rt = GetComponent<RectTransform>();
    // Canvas groups count only once a layout pass has reached the element, and with their state as
    // of that pass.
    return !rt || !rt->laidOut() || rt->groupsInteractable();
}

void Selectable::Select() {
    // A request made while a selection is already under way is dropped, not queued.
    if (EventSystem* es = EventSystem::current(); es && !es->alreadySelecting()) es->SetSelectedGameObject(&gameObject());
}

// The first match wins: disabled, pressed, highlighted, selected, normal. A press still counts as
// Pressed after the pointer has left the control, so dragging off it does not change the look.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (_down.value && _inside.value) return SelectionState::Pressed;
    if (_down.value) return SelectionState::Pressed;
    if (_inside.value) return SelectionState::Highlighted;
    if (_selected.value) return SelectionState::Selected;
    return SelectionState::Normal;
}

void Selectable::RefreshLook() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    Color c = colors.normalColor;
    switch (currentSelectionState()) {
        case SelectionState::Normal: c = colors.normalColor; break;
        case SelectionState::Highlighted: c = colors.highlightedColor; break;
        case SelectionState::Pressed: c = colors.pressedColor; break;
        case SelectionState::Selected: c = colors.selectedColor; break;
        case SelectionState::Disabled: c = colors.disabledColor; break;
    }
    g->SetTint(c);
}

void Selectable::Awake() {
    // A graphic assigned beforehand is kept.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) Enabled().push_back(this);
    // The selection may have changed while the control was disabled, so the flag is read afresh.
    if (EventSystem* es = EventSystem::current()) _selected.value = es->currentSelectedGameObject() == &gameObject();
    RefreshLook();
}

void Selectable::OnDisable() {
    std::erase(Enabled(), this);
    // A disabled control may get no exit or release event, so both flags are dropped here, or it
    // could come back looking pressed.
    _inside.value = false;
    _down.value = false;
    if (Graphic* g = targetGraphic.get()) g->SetTint(Color::white());
}

// Interactability, groups and colours can change without any event, so the look is derived again
// on every update.
void Selectable::Update() { RefreshLook(); }

void Selectable::OnPointerEnter(PointerEventData&) { _inside.value = true; RefreshLook(); }
void Selectable::OnPointerExit(PointerEventData&) { _inside.value = false; RefreshLook(); }
void Selectable::OnPointerDown(PointerEventData&) {
    // A press on a disabled control is not remembered, so enabling it under a held pointer does
    // not make it look pressed.
    if (IsInteractable()) _down.value = true;
    RefreshLook();
}
void Selectable::OnPointerUp(PointerEventData&) { _down.value = false; RefreshLook(); }
void Selectable::OnSelect(BaseEventData&) { _selected.value = true; RefreshLook(); }
void Selectable::OnDeselect(BaseEventData&) { _selected.value = false; RefreshLook(); }

void Button::Press() {
    // Checked here so that clicks and direct calls from code obey the same rule.
    if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void PressAndHold::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    // The held flag allows one onPointerDown per hold, however many presses arrive before the
    // release.
    if (!IsInteractable() || _held.value) return;
    // Set before the event, so a handler that disables the control still gets its onPointerUp
    // through OnDisable.
    _held.value = true;
    onPointerDown.Invoke();
}

void PressAndHold::OnPointerUp(PointerEventData& e) {
    Selectable::OnPointerUp(e);
    // Tests the hold and not IsInteractable, so a control switched off during the hold still
    // reports its release.
    if (!_held.value) return;
    // Cleared before the event, so a handler that disables the control does not cause a second
    // release.
    _held.value = false;
    onPointerUp.Invoke();
}

// Ends a running hold, so each onPointerDown is matched even when the control goes away under the
// pointer.
void PressAndHold::OnDisable() {
    Selectable::OnDisable();
    if (!_held.value) return;
    _held.value = false;
    onPointerUp.Invoke();
}

}  // namespace engine
