#include "platform/ui/layout_group.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

namespace ui_test {

struct Group : UiFixture {
    // A 600 × 400 panel at (100, 100) with 10 of padding; children are boxes of the sizes given.
    template <class G>
    G* Make(std::vector<Vector2> sizes) {
        panel = BoxAt("Panel", {100, 100}, {600, 400});
        G* g = panel->gameObject().AddComponent<G>();
        g->padding = {10, 10, 10, 10};
        for (size_t i = 0; i < sizes.size(); ++i)
            kids.push_back(BoxAt("Kid " + std::to_string(i), {0, 0}, sizes[i], &panel->transform())
                               ->template GetComponent<RectTransform>());
        return g;
    }
    Rect Box(size_t i) {
        Canvas::ForceUpdateCanvases();
        return kids[i]->screenRect();
    }
    UiImage* panel = nullptr;
    std::vector<RectTransform*> kids;
};

TEST(LayoutGroup, ColumnStacksFromTheTop) {
    Group ui;
    auto* col = ui.Make<VerticalLayoutGroup>({{100, 50}, {200, 80}, {300, 30}});
    col->spacing = 5;
    col->childForceExpandWidth = false;
    col->childForceExpandHeight = false;
    // Top of the panel at 500; 10 of padding.
    EXPECT_TRUE(Near(ui.Box(0), {110, 440, 100, 50})) << Describe(ui.Box(0));
    EXPECT_TRUE(Near(ui.Box(1), {110, 355, 200, 80})) << Describe(ui.Box(1));
    EXPECT_TRUE(Near(ui.Box(2), {110, 320, 300, 30})) << Describe(ui.Box(2));
    // Controlled widths fill the column; a flexible child takes the height left over.
    col->childControlWidth = true;
    col->childForceExpandWidth = true;
    col->childControlHeight = true;
    for (auto* k : ui.kids) k->gameObject().AddComponent<LayoutElement>()->preferredHeight = 50;
    ui.kids[1]->GetComponent<LayoutElement>()->flexibleHeight = 1;
    EXPECT_TRUE(Near(ui.Box(0), {110, 440, 580, 50})) << Describe(ui.Box(0));
    EXPECT_TRUE(Near(ui.Box(1), {110, 165, 580, 270})) << Describe(ui.Box(1));   // 380 - 10 - 100 = 270
    EXPECT_TRUE(Near(ui.Box(2), {110, 110, 580, 50})) << Describe(ui.Box(2));
    // A hidden child leaves no gap.
    ui.kids[1]->gameObject().SetActive(false);
    EXPECT_TRUE(Near(ui.Box(2), {110, 385, 580, 50})) << Describe(ui.Box(2));
}

TEST(LayoutGroup, RowAlignsAndShares) {
    Group ui;
    auto* row = ui.Make<HorizontalLayoutGroup>({{100, 50}, {100, 100}});
    row->spacing = 20;
    row->childForceExpandWidth = false;
    row->childForceExpandHeight = false;
    row->childAlignment = TextAnchor::MiddleRight;
    // The two boxes (220 wide with the gap) sit at the right end, centred on the panel's height.
    EXPECT_TRUE(Near(ui.Box(0), {470, 275, 100, 50})) << Describe(ui.Box(0));
    EXPECT_TRUE(Near(ui.Box(1), {590, 250, 100, 100})) << Describe(ui.Box(1));
    // Controlled and expanded, they share the row evenly.
    row->childControlWidth = true;
    row->childForceExpandWidth = true;
    for (auto* k : ui.kids) k->gameObject().AddComponent<LayoutElement>()->preferredWidth = 100;
    EXPECT_NEAR(ui.Box(0).width, 280, 0.01f);
    EXPECT_NEAR(ui.Box(1).x, 110 + 280 + 20, 0.01f);
}

TEST(LayoutGroup, GridFillsRowsAndKnowsItsSize) {
    Group ui;
    auto* grid = ui.Make<GridLayoutGroup>(std::vector<Vector2>(5, Vector2{100, 100}));
    grid->cellSize = {120, 90};
    grid->spacing = {10, 10};
    // 580 wide inside: 4 columns of 120 + 10.
    EXPECT_TRUE(Near(ui.Box(0), {110, 400, 120, 90})) << Describe(ui.Box(0));
    EXPECT_TRUE(Near(ui.Box(3), {500, 400, 120, 90})) << Describe(ui.Box(3));
    EXPECT_TRUE(Near(ui.Box(4), {110, 300, 120, 90})) << Describe(ui.Box(4));
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 2;
    EXPECT_TRUE(Near(ui.Box(4), {110, 200, 120, 90})) << Describe(ui.Box(4));
    EXPECT_NEAR(grid->PreferredSize(*ui.panel->GetComponent<RectTransform>(), Axis::Vertical, 600), 20 + 3 * 90 + 20, 0.01f);
}

// A list grows with its rows; wrapped text rows ask for the height of their lines.
TEST(LayoutGroup, ContentSizeFitterGrowsWithRows) {
    UiFixture ui;
    RectTransform* list = UiFactory::CreateElement("List", ui.root);
    list->Place({0, 1}, {0, 1}, {100, -100}, {400, 0});
    auto* col = list->gameObject().AddComponent<VerticalLayoutGroup>();
    col->childControlWidth = col->childControlHeight = true;
    col->childForceExpandHeight = false;
    col->spacing = 10;
    list->gameObject().AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 3; ++i)
        UiFactory::CreateImage(&list->transform(), "Row", Color::white())
            ->gameObject().AddComponent<LayoutElement>()->preferredHeight = 60;
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(list->size().y, 200, 0.01f);
    Text* note = UiFactory::CreateText(&list->transform(), "Note", "слово слово слово слово слово слово слово", 30);
    Canvas::ForceUpdateCanvases();
    float wrapped = note->preferredHeight(400);
    EXPECT_GT(wrapped, 60);
    EXPECT_NEAR(list->size().y, 210 + wrapped, 0.5f);
    EXPECT_NEAR(note->GetComponent<RectTransform>()->size().y, wrapped, 0.5f);
    // The top stays where it was anchored.
    EXPECT_NEAR(list->screenRect().yMax(), 980, 0.01f);
}

}  // namespace ui_test
