#pragma once
// Automatic layout. A layout group places (and, when asked, sizes) the active children of its element: a column, a
// row or a grid; the children's anchors, positions and sizes are then driven by the group. A ContentSizeFitter
// makes an element as large as its content wants (a list that grows with its rows); a LayoutElement overrides what
// an element reports to the group above it.
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/ui/rect_transform.h"
#include <vector>

namespace engine {

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
};

// What an element asks of the group above it, per axis; negative values mean "no wish".
class LayoutElement : public Component {
public:
    bool ignoreLayout = false;    // the group leaves it where it is
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;   // share of the space left over
};

class LayoutGroup : public Component, public UiLayoutHook {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // The size the group's content wants, in canvas units (the width given for heights of wrapped text).
    virtual float PreferredSize(RectTransform& self, Axis axis, float width) const = 0;
    virtual float MinSize(RectTransform& self, Axis axis, float width) const { return PreferredSize(self, axis, width); }
    void BeforeLayoutChildren(RectTransform& self) override;

    // The children the group lays out: active, with a RectTransform, not ignoring layout.
    static void LayoutChildren(const RectTransform& self, std::vector<RectTransform*>& out);

protected:
    virtual void Arrange(RectTransform& self) = 0;
    // Puts a child at an inset from the parent's top-left corner with a size, anchoring it there.
    static void PlaceChild(RectTransform& child, float left, float top, Vector2 size);
    // The size the child has now given the anchors and its parent's rectangle.
    static Vector2 CurrentSize(const RectTransform& child, Vector2 parentSize);
};

// A column (vertical) or a row (horizontal).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false;     // set the children's widths from their layout wishes
    bool childControlHeight = false;
    bool childForceExpandWidth = true;  // hand out the space left over
    bool childForceExpandHeight = true;
    bool reverseArrangement = false;

    float PreferredSize(RectTransform& self, Axis axis, float width) const override;
    float MinSize(RectTransform& self, Axis axis, float width) const override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : _vertical(vertical) {}
    void Arrange(RectTransform& self) override;

private:
    float Total(RectTransform& self, Axis axis, float width, bool minimum) const;
    bool _vertical;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

// Cells of one size, filled left to right and top to bottom.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint : uint8_t { Flexible, FixedColumnCount, FixedRowCount };
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;            // columns or rows for the fixed constraints (at least 1)

    float PreferredSize(RectTransform& self, Axis axis, float width) const override;
    // Columns the grid uses for `count` children in a rectangle `width` wide.
    int Columns(int count, float width) const;

protected:
    void Arrange(RectTransform& self) override;
};

class ContentSizeFitter : public Component, public UiLayoutHook {
public:
    enum class FitMode : uint8_t { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void BeforeLayoutSelf(RectTransform& self) override;
};

// The layout wishes of any element: its LayoutElement first, then its layout group, then its graphic (text).
struct LayoutUtility {
    static float GetMinSize(RectTransform& rt, Axis axis, float width);
    static float GetPreferredSize(RectTransform& rt, Axis axis, float width);
    static float GetFlexibleSize(RectTransform& rt, Axis axis);
};

}  // namespace engine
