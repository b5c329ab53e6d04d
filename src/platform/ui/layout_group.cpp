/*
 * Works out how large interface elements want to be and places the children of layout groups.
 * LayoutUtility answers for one element from its LayoutElement, group or graphic; a row or column
 * adds up those answers over its children, so nested groups are measured recursively, while a grid
 * needs only its cell size and child count. Arrange then divides the group's current size and
 * writes each child's rectangle through PlaceChild, so the group's own size has to be settled
 * before it runs. ContentSizeFitter uses the same answers to size its own element. Results are not
 * cached here: each question walks the children again.
 */
#include "platform/ui/layout_group.h"
#include "platform/scene/game_object.h"
#include "platform/ui/graphic.h"
#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float Pick(Vector2 v, Axis a) { return a == Axis::Horizontal ? v.x : v.y; }

LayoutElement* ElementOf(const RectTransform& rt) {
    const auto& elements = rt.roles().layoutElements;
    LayoutElement* e = elements.empty() ? nullptr : elements.front();
    // A disabled element counts as absent, so its settings, ignoreLayout included, have no effect.
    return e && e->enabled() ? e : nullptr;
}

LayoutGroup* GroupOf(const RectTransform& rt) {
    for (LayoutGroup* g : rt.roles().layoutGroups)
        if (g->enabled()) return g;
    return nullptr;
}

Graphic* GraphicOf(const RectTransform& rt) {
    for (Graphic* g : rt.roles().graphics)
        if (g->enabled()) return g;
    return nullptr;
}

}  // namespace

// ---- what elements ask for ----

float LayoutUtility::GetPreferredSize(RectTransform& rt, Axis axis, float width) {
    // An explicit preferred size of zero or more wins over group and graphic, but is raised to the
    // minimum. Otherwise the larger of the group's and the graphic's wish is used. The result is
    // never negative, even when nothing states a preference. `width` matters for heights that
    // depend on it; -1 means it is not known.
    if (LayoutElement* e = ElementOf(rt)) {
        float v = axis == Axis::Horizontal ? e->preferredWidth : e->preferredHeight;
        if (v >= 0) return std::max(v, GetMinSize(rt, axis, width));
    }
    float best = -1;
    if (LayoutGroup* g = GroupOf(rt)) best = std::max(best, g->PreferredSize(rt, axis, width));
    if (Graphic* g = GraphicOf(rt))
        best = std::max(best, axis == Axis::Horizontal ? g->preferredWidth() : g->preferredHeight(width));
    float minimum = 0;
    if (LayoutElement* e = ElementOf(rt)) minimum = std::max(0.0f, axis == Axis::Horizontal ? e->minWidth : e->minHeight);
    return std::max(best, minimum);
}

float LayoutUtility::GetMinSize(RectTransform& rt, Axis axis, float width) {
    if (LayoutElement* e = ElementOf(rt)) {
        float v = axis == Axis::Horizontal ? e->minWidth : e->minHeight;
        // A negative value means "not set", and the question passes on to the group.
        if (v >= 0) return v;
    }
    if (LayoutGroup* g = GroupOf(rt)) return std::max(0.0f, g->MinSize(rt, axis, width));
    return 0;
}

float LayoutUtility::GetFlexibleSize(RectTransform& rt, Axis axis) {
    if (LayoutElement* e = ElementOf(rt)) {
        float v = axis == Axis::Horizontal ? e->flexibleWidth : e->flexibleHeight;
        if (v >= 0) return v;
    }
    return 0;
}

// ---- groups ----

void LayoutGroup::LayoutChildren(const RectTransform& self, std::vector<RectTransform*>& out) {
    // Collects in hierarchy order the children that take part. Measuring and arranging both use
    // this list, so a child left out here takes no space and is not moved.
    out.clear();
    for (Transform* t : self.transform().children()) {
        GameObject& go = t->gameObject();
        if (!go.activeInHierarchy()) continue;
        RectTransform* rt = go.GetComponent<RectTransform>();
        if (!rt) continue;
        if (LayoutElement* e = ElementOf(*rt); e && e->ignoreLayout) continue;
        out.push_back(rt);
    }
}

void LayoutGroup::BeforeLayoutChildren(RectTransform& self) { Arrange(self); }

void LayoutGroup::PlaceChild(RectTransform& child, float left, float top, Vector2 size) {
    // Both anchors go to the parent's top-left corner, so sizeDelta is the size itself and later
    // changes of the parent's size do not stretch the child.
    child.anchorMin = child.anchorMax = {0, 1};
    child.sizeDelta = size;
    // The position is that of the pivot, with y upwards. For left 10, top 20, size 100 by 40 and a
    // centred pivot it is (10 + 50, -(20 + 20)) = (60, -40).
    child.anchoredPosition = {left + child.pivot.x * size.x, -(top + (1 - child.pivot.y) * size.y)};
}

Vector2 LayoutGroup::CurrentSize(const RectTransform& child, Vector2 parentSize) {
    // Stretched anchors add a share of the parent: in a parent 400 wide, anchors at 0.25 and 0.75
    // with a sizeDelta of 20 give 220.
    Vector2 s{parentSize.x * (child.anchorMax.x - child.anchorMin.x) + child.sizeDelta.x,
              parentSize.y * (child.anchorMax.y - child.anchorMin.y) + child.sizeDelta.y};
    return {std::max(0.0f, s.x), std::max(0.0f, s.y)};
}

float HorizontalOrVerticalLayoutGroup::Total(RectTransform& self, Axis axis, float width, bool minimum) const {
    std::vector<RectTransform*> kids;
    LayoutChildren(self, kids);
    // True when the question is about the direction the children are lined up in: their sizes are
    // summed along it, and the largest one counts across it.
    bool main = (axis == Axis::Vertical) == _vertical;
    bool control = axis == Axis::Horizontal ? childControlWidth : childControlHeight;
    float pad = axis == Axis::Horizontal ? padding.horizontal() : padding.vertical();
    // With no width given, the group's current one is used to work out the children's heights.
    if (width < 0) width = self.size().x;
    float innerWidth = std::max(0.0f, width - padding.horizontal());
    float sum = 0, widest = 0;
    for (RectTransform* k : kids) {
        // The width at which a child's height is asked: a column offers its full inner width, a
        // row the child's own width, or its preferred width when the group controls widths.
        float w = _vertical ? innerWidth : CurrentSize(*k, self.size()).x;
        if (!_vertical && childControlWidth) w = LayoutUtility::GetPreferredSize(*k, Axis::Horizontal, -1);
        float v = control ? (minimum ? LayoutUtility::GetMinSize(*k, axis, w) : LayoutUtility::GetPreferredSize(*k, axis, w))
                          : Pick(CurrentSize(*k, self.size()), axis);
        sum += v;
        widest = std::max(widest, v);
    }
    // Three children of 50 with spacing 10 and padding 5 on both sides take 10 + 150 + 20 = 180.
    if (main) return pad + sum + (kids.size() > 1 ? spacing * static_cast<float>(kids.size() - 1) : 0);
    return pad + widest;
}

float HorizontalOrVerticalLayoutGroup::PreferredSize(RectTransform& self, Axis axis, float width) const {
    return Total(self, axis, width, false);
}

float HorizontalOrVerticalLayoutGroup::MinSize(RectTransform& self, Axis axis, float width) const {
    return Total(self, axis, width, true);
}

void HorizontalOrVerticalLayoutGroup::Arrange(RectTransform& self) {
    std::vector<RectTransform*> kids;
    LayoutChildren(self, kids);
    // Leaving here also protects n - 1 below, which would wrap around for an unsigned zero.
    if (kids.empty()) return;
    if (reverseArrangement) std::reverse(kids.begin(), kids.end());
    const Vector2 size = self.size();
    const Axis mainAxis = _vertical ? Axis::Vertical : Axis::Horizontal;
    const Axis crossAxis = _vertical ? Axis::Horizontal : Axis::Vertical;
    const bool controlMain = _vertical ? childControlHeight : childControlWidth;
    const bool controlCross = _vertical ? childControlWidth : childControlHeight;
    const bool expandMain = _vertical ? childForceExpandHeight : childForceExpandWidth;
    const bool expandCross = _vertical ? childForceExpandWidth : childForceExpandHeight;
    const float innerW = std::max(0.0f, size.x - padding.horizontal());
    const float innerH = std::max(0.0f, size.y - padding.vertical());
    const float mainAvail = _vertical ? innerH : innerW;
    const float crossAvail = _vertical ? innerW : innerH;
    const Vector2 align = AnchorFraction(childAlignment);   // x: 0 left … 1 right; y: 0 bottom … 1 top
    // Anchor fractions count y from the bottom while the layout runs from the top, so y is
    // flipped.
    const float alignMain = _vertical ? 1 - align.y : align.x;    // 0: start (top / left)
    const float alignCross = _vertical ? align.x : 1 - align.y;   // 0: left / top

    const size_t n = kids.size();
    std::vector<float> cross(n), mainSize(n), minMain(n), flex(n);
    for (size_t i = 0; i < n; ++i) {
        RectTransform& k = *kids[i];
        Vector2 cur = CurrentSize(k, size);
        float c = Pick(cur, crossAxis);
        if (controlCross) {
            float pref = LayoutUtility::GetPreferredSize(k, crossAxis, -1);
            float fl = LayoutUtility::GetFlexibleSize(k, crossAxis);
            // An expanding or flexible child fills the cross direction, others take their
            // preferred size up to the room there is. The minimum is applied last, so it can push
            // a child past the available space.
            c = (expandCross || fl > 0) ? crossAvail : std::min(pref, crossAvail);
            c = std::max(c, LayoutUtility::GetMinSize(k, crossAxis, -1));
        }
        cross[i] = c;
        // In a column the child's width is settled by now, and its height is asked for at that
        // width.
        float widthForHeights = _vertical ? c : -1;
        if (controlMain) {
            mainSize[i] = LayoutUtility::GetPreferredSize(k, mainAxis, widthForHeights);
            minMain[i] = LayoutUtility::GetMinSize(k, mainAxis, widthForHeights);
        } else {
            mainSize[i] = minMain[i] = Pick(cur, mainAxis);
        }
        float fl = LayoutUtility::GetFlexibleSize(k, mainAxis);
        // Forced expansion gives each child a weight of at least 1, so children without a flexible
        // size share the spare room equally.
        flex[i] = expandMain ? std::max(fl, 1.0f) : fl;
    }
    float used = spacing * static_cast<float>(n - 1);
    for (float v : mainSize) used += v;
    float left = mainAvail - used;
    std::vector<float> slot = mainSize;
    float flexSum = 0;
    for (float f : flex) flexSum += f;
    float start = 0;
    if (left > 0 && flexSum > 0) {
        // Space left over goes to the flexible children: a controlled child grows, another gets a wider slot.
        for (size_t i = 0; i < n; ++i) {
            // With 90 to spare and weights 1 and 2, the children get 30 and 60. Sharing uses up
            // all the spare room, so `start` stays 0.
            float extra = left * flex[i] / flexSum;
            slot[i] += extra;
            if (controlMain) mainSize[i] += extra;
        }
    } else if (left > 0) {
        start = left * alignMain;
    } else if (left < 0 && controlMain) {
        // Not enough room: shrink toward the minimum sizes, in proportion to how far each can give.
        float give = 0;
        for (size_t i = 0; i < n; ++i) give += mainSize[i] - minMain[i];
        // Sizes 150 and 100 with minimums 50 and 0 in a space of 200: 50 is missing, 200 can be
        // given, k = 0.25, and the sizes become 125 and 75. Capping k at 1 stops at the minimums,
        // and the children then run past the end.
        float k = give > 0 ? std::min(1.0f, -left / give) : 0;
        for (size_t i = 0; i < n; ++i) slot[i] = mainSize[i] = mainSize[i] - (mainSize[i] - minMain[i]) * k;
    }
    float pos = start;
    for (size_t i = 0; i < n; ++i) {
        // Not zero only when a child the group doesn't control got a slot wider than itself; it is
        // then aligned inside that slot.
        float offsetInSlot = (slot[i] - mainSize[i]) * alignMain;
        float crossPos = (crossAvail - cross[i]) * alignCross;
        Vector2 childSize = _vertical ? Vector2{cross[i], mainSize[i]} : Vector2{mainSize[i], cross[i]};
        float l = _vertical ? padding.left + crossPos : padding.left + pos + offsetInSlot;
        float t = _vertical ? padding.top + pos + offsetInSlot : padding.top + crossPos;
        PlaceChild(*kids[i], l, t, childSize);
        // Moves on by the slot, not the child's size, so the room given to an uncontrolled child
        // is kept.
        pos += slot[i] + spacing;
    }
}

int GridLayoutGroup::Columns(int count, float width) const {
    int k = std::max(1, constraintCount);
    if (count <= 0) return 1;
    switch (constraint) {
        case Constraint::FixedColumnCount: return k;
        // Rounds up: 7 children in 3 rows need (7 + 2) / 3 = 3 columns.
        case Constraint::FixedRowCount: return std::max(1, (count + k - 1) / k);
        case Constraint::Flexible: break;
    }
    float cell = cellSize.x + spacing.x;
    // Cells that take up no width would mean dividing by zero or less, so all children go in one
    // row.
    if (!(cell > 0)) return count;
    // n columns have only n - 1 gaps, hence the added spacing: cells of 100 with gaps of 10 in a
    // width of 430 give 440 / 110 = 4. The small constant keeps an exact fit from being lost to
    // rounding.
    int fit = static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) / cell));
    return std::clamp(fit, 1, count);
}

float GridLayoutGroup::PreferredSize(RectTransform& self, Axis axis, float width) const {
    std::vector<RectTransform*> kids;
    LayoutChildren(self, kids);
    int n = static_cast<int>(kids.size());
    int cols;
    if (axis == Axis::Horizontal) {
        // The width is what is being asked for, so a flexible grid aims at a roughly square block:
        // 7 children give ceil(2.65) = 3 columns.
        cols = constraint == Constraint::Flexible ? std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n)))))
                                                  : Columns(n, 0);
        cols = std::min(cols, std::max(n, 1));
        return padding.horizontal() + cols * cellSize.x + std::max(0, cols - 1) * spacing.x;
    }
    cols = Columns(n, width >= 0 ? width : self.size().x);
    // An empty grid has no rows and asks for its vertical padding only.
    int rows = n > 0 ? (n + cols - 1) / cols : 0;
    return padding.vertical() + rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
}

void GridLayoutGroup::Arrange(RectTransform& self) {
    std::vector<RectTransform*> kids;
    LayoutChildren(self, kids);
    int n = static_cast<int>(kids.size());
    if (n == 0) return;
    Vector2 size = self.size();
    int cols = Columns(n, size.x);
    // With a fixed column count there may be fewer children than columns; the block is aligned by
    // the columns in use.
    int usedCols = std::min(cols, n);
    int rows = (n + cols - 1) / cols;
    float blockW = usedCols * cellSize.x + (usedCols - 1) * spacing.x;
    float blockH = rows * cellSize.y + (rows - 1) * spacing.y;
    Vector2 align = AnchorFraction(childAlignment);
    float x0 = padding.left + (size.x - padding.horizontal() - blockW) * align.x;
    float y0 = padding.top + (size.y - padding.vertical() - blockH) * (1 - align.y);
    for (int i = 0; i < n; ++i) {
        // Fills each row from left to right before starting the next one down.
        int c = i % cols, r = i / cols;
        PlaceChild(*kids[static_cast<size_t>(i)], x0 + c * (cellSize.x + spacing.x), y0 + r * (cellSize.y + spacing.y),
                   cellSize);
    }
}

void ContentSizeFitter::BeforeLayoutSelf(RectTransform& self) {
    auto fit = [&](Axis axis, FitMode mode, float width) {
        if (mode == FitMode::Unconstrained) return;
        float v = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(self, axis, width)
                                           : LayoutUtility::GetPreferredSize(self, axis, width);
        self.SetSizeWithCurrentAnchors(axis, std::max(0.0f, v));
    };
    // The horizontal fit goes first because it changes the element's width, which is then worked
    // out again from anchors and sizeDelta for the vertical fit. The other way round, the height
    // would be fitted to the old width.
    fit(Axis::Horizontal, horizontalFit, -1);
    RectTransform* parent = self.parentRect();
    float parentWidth = parent ? parent->size().x : 0;
    float width = std::max(0.0f, parentWidth * (self.anchorMax.x - self.anchorMin.x) + self.sizeDelta.x);
    fit(Axis::Vertical, verticalFit, width);
}

}  // namespace engine
