#include "ui_fixture.h"

namespace ui_test {

// Elements laid out for the 1920 × 1080 reference land in proportion on other screens; on a wider phone screen the
// canvas grows sideways (or keeps the reference height with the expanding mode) and corner anchors follow the edges.
TEST(RectTransform, AnchorsAndScalingAtSeveralScreenSizes) {
    using Mode = CanvasScaler::ScreenMatchMode;
    struct Case { int w, h; Mode mode; float scale; };
    for (auto [w, h, mode, scale] : {Case{1920, 1080, Mode::MatchWidthOrHeight, 1},
                                     Case{1280, 720, Mode::MatchWidthOrHeight, 2.0f / 3},
                                     Case{3840, 2160, Mode::MatchWidthOrHeight, 2},
                                     Case{2400, 1080, Mode::MatchWidthOrHeight, std::sqrt(1.25f)},
                                     Case{2400, 1080, Mode::Expand, 1},
                                     Case{2400, 1080, Mode::Shrink, 1.25f},
                                     Case{1280, 720, Mode::Expand, 2.0f / 3}}) {
        UiFixture ui(w, h);
        ui.canvas->GetComponent<CanvasScaler>()->screenMatchMode = mode;
        // Fixed size in the top-right corner, 20 units in from both edges.
        auto* corner = UiFactory::CreateImage(ui.root, "Corner", Color::white(), {200, 100});
        corner->GetComponent<RectTransform>()->Place({1, 1}, {1, 1}, {-20, -20}, {200, 100});
        // Stretched across the bottom with insets, 80 high.
        auto* bar = UiFactory::CreateImage(ui.root, "Bar", Color::white());
        RectTransform* brt = bar->GetComponent<RectTransform>();
        brt->anchorMin = {0, 0};
        brt->anchorMax = {1, 0};
        brt->pivot = {0.5f, 0};
        brt->sizeDelta = {-100, 80};
        brt->anchoredPosition = {0, 10};
        Canvas::ForceUpdateCanvases();
        std::string name = std::to_string(w) + "x" + std::to_string(h) + " mode " + std::to_string(int(mode));
        EXPECT_NEAR(ui.canvas->scaleFactor(), scale, 1e-4f) << name;
        float cw = static_cast<float>(w) / scale, ch = static_cast<float>(h) / scale;
        EXPECT_NEAR(ui.canvas->canvasSize().x, cw, 0.05f) << name;
        Rect c = corner->GetComponent<RectTransform>()->screenRect();
        Rect expectCorner{(cw - 220) * scale, (ch - 120) * scale, 200 * scale, 100 * scale};
        EXPECT_TRUE(Near(c, expectCorner, 0.05f)) << name << " corner " << Describe(c);
        Rect b = brt->screenRect();
        Rect expectBar{50 * scale, 10 * scale, (cw - 100) * scale, 80 * scale};
        EXPECT_TRUE(Near(b, expectBar, 0.05f)) << name << " bar " << Describe(b);
        EXPECT_NEAR(brt->rect().width, cw - 100, 0.05f) << name;
    }
}

TEST(RectTransform, ScalerMatchesWidthOrHeightAndRefusesBadReference) {
    struct Case { Vector2 reference; float match; Vector2 screen; float scale; };
    for (auto [ref, match, screen, scale] : {Case{{1920, 1080}, 0, {960, 1080}, 0.5f},
                                            Case{{1920, 1080}, 1, {960, 1080}, 1},
                                            Case{{1920, 1080}, 0.5f, {960, 1080}, std::sqrt(0.5f)},
                                            Case{{3840, 2160}, 0.5f, {1920, 1080}, 0.5f},   // a larger reference: smaller controls
                                            Case{{0, 1080}, 0.5f, {1920, 1080}, 1},
                                            Case{{NAN, 1080}, 0.5f, {1920, 1080}, 1}}) {
        CanvasScaler s;
        s.referenceResolution = ref;
        s.matchWidthOrHeight = match;
        EXPECT_NEAR(s.ScaleFor(screen), scale, 1e-4f) << ref.x << "x" << ref.y << " match " << match;
    }
}

TEST(RectTransform, NestedPivotOffsetsAndHelpers) {
    UiFixture ui;
    auto* panel = ui.BoxAt("Panel", {100, 100}, {400, 300});
    auto* child = UiFactory::CreateImage(&panel->transform(), "Child", Color::white());
    RectTransform* rt = child->GetComponent<RectTransform>();
    rt->Stretch(10, 20, 30, 40);   // left, bottom, right, top
    Canvas::ForceUpdateCanvases();
    EXPECT_TRUE(Near(rt->screenRect(), {110, 120, 360, 240})) << Describe(rt->screenRect());
    // Setting a size keeps the anchors; the pivot stays where it was.
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->sizeDelta = {50, 50};
    rt->anchoredPosition = {0, 0};
    rt->pivot = {0, 0};
    Canvas::ForceUpdateCanvases();
    EXPECT_TRUE(Near(rt->screenRect(), {300, 250, 50, 50})) << Describe(rt->screenRect());
    Vector2 local;
    ASSERT_TRUE(rt->ScreenPointToLocal({310, 260}, local));
    EXPECT_NEAR(local.x, 10, 1e-3f);
    EXPECT_NEAR(local.y, 10, 1e-3f);
    EXPECT_TRUE(rt->ContainsScreenPoint({349, 299}));
    EXPECT_FALSE(rt->ContainsScreenPoint({351, 299}));
}

// Code that moves an element's Transform (a button that follows an object on the screen) moves the element.
TEST(RectTransform, MovingTheTransformMovesTheElement) {
    UiFixture ui;
    auto* box = ui.BoxAt("Box", {0, 0}, {100, 100});
    Canvas::ForceUpdateCanvases();
    box->transform().SetPosition({800, 500, 0});   // the screen point its pivot (lower-left) goes to
    Canvas::ForceUpdateCanvases();
    RectTransform* rt = box->GetComponent<RectTransform>();
    EXPECT_TRUE(Near(rt->screenRect(), {800, 500, 100, 100})) << Describe(rt->screenRect());
    EXPECT_NEAR(rt->anchoredPosition.x, 800, 1e-3f);
    // And the element stays there on later passes.
    Canvas::ForceUpdateCanvases();
    EXPECT_TRUE(Near(rt->screenRect(), {800, 500, 100, 100})) << Describe(rt->screenRect());
}

TEST(RectTransform, HiddenBranchesAreNotLaidOutOrHit) {
    UiFixture ui;
    auto* panel = ui.BoxAt("Panel", {0, 0}, {500, 500});
    auto* inner = ui.BoxAt("Inner", {10, 10}, {100, 100}, &panel->transform());
    panel->gameObject().SetActive(false);
    EXPECT_EQ(EventSystem::RaycastTop({50, 50}), nullptr);
    panel->gameObject().SetActive(true);
    EXPECT_EQ(EventSystem::RaycastTop({50, 50}), &inner->gameObject());
    // A collapsed element (zero scale) hides what is under it from the pointer.
    panel->transform().SetLocalScale({0, 0, 1});
    EXPECT_EQ(EventSystem::RaycastTop({50, 50}), nullptr);
}

}  // namespace ui_test
