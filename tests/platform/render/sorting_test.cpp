#include "platform/render/sorting_group.h"
#include "platform/render/sorting_layers.h"
#include "render_fixture.h"
#include <functional>

using namespace render_test;

namespace {
const Color kA = Color::red(), kB = {0, 1, 0, 1};

// Where a sprite sits for a case: its layer and order, its depth, and the groups (outermost first) it is under.
struct Place {
    const char* layer = "Default";
    int order = 0;
    float z = 0;
    std::vector<std::pair<const char*, int>> groups = {};  // (layer, order) of each enclosing group, outermost first
};

// Walks the groups from the outside in, making each one the parent of the next, and puts the
// sprite under the last. With no groups the parent stays null and the sprite is a root object. At
// 4 × 4 units it more than fills the view, so two of them always compete for the middle pixel.
SpriteRenderer* Build(const char* name, const Place& p, Color c) {
    Transform* parent = nullptr;
    for (auto [layer, order] : p.groups) {
        GameObject* g = GameObject::Create(std::string(name) + " group", parent);
        auto* sg = g->AddComponent<SortingGroup>();
        sg->SetSortingLayerName(layer);
        sg->sortingOrder = order;
        parent = &g->transform();
    }
    SpriteRenderer* r = AddSprite(name, {0, 0, p.z}, PlainSprite(c, 4, 4), parent);
    r->SetSortingLayerName(p.layer);
    r->sortingOrder = p.order;
    return r;
}
}  // namespace

TEST(Sorting, LayersThenOrderThenDepthThenGroupsAsUnits) {
    // Must come before the cases are built: setting an unknown layer name leaves the renderer on
    // the layer it had, and the Effects case would then be tested on Default.
    SortingLayers::Add("Effects");
    struct Case {
        const char* what;
        Place a, b;
        bool bOnTop;
    };
    // A group hides its members' orders from the outside. A sprite of order 100 in a group of
    // order 0 loses to a plain sprite of order 1. With nested groups of 5 and then -10, only the 5
    // is compared with the outside sprite's 4, so the nested sprite wins.
    const Case cases[] = {
        {"same everything: the later one is on top", {}, {}, true},
        {"higher order wins", {.order = 3}, {.order = 2}, false},
        {"negative orders", {.order = -1}, {.order = -2}, false},
        {"layer beats order", {.layer = "FrontWeapon", .order = -100}, {.order = 100}, false},
        {"BackWeapon is above Default", {.layer = "BackWeapon"}, {.layer = "Default", .order = 50}, false},
        {"an added layer is drawn last", {.layer = "Effects", .order = -5}, {.layer = "FrontWeapon", .order = 5}, false},
        {"depth breaks a tie: nearer (smaller z) on top", {.z = -1}, {.z = 0}, false},
        {"depth only breaks ties, never beats order", {.order = 0, .z = -5}, {.order = 1, .z = 5}, true},
        {"a group sorts as one unit with its own order", {.order = 100, .groups = {{"Default", 0}}}, {.order = 1}, true},
        {"members inside a group do not mix with outside", {.order = -100, .groups = {{"Default", 2}}}, {.order = 1},
         false},
        {"nested groups: the outer group's order decides",
         {.order = 0, .groups = {{"Default", 5}, {"Default", -10}}}, {.order = 4}, false},
        {"a group's layer counts", {.groups = {{"FrontWeapon", -10}}}, {.layer = "Default", .order = 10}, false},
        {"two sprites in one group sort by their own orders",
         {.order = 2, .groups = {{"Default", 0}}}, {.order = 1, .groups = {{"Default", 0}}}, true},
    };
    for (const Case& c : cases) {
        RenderFixture f;
        Camera* cam = f.MakeCamera({0, 0}, 1, 8, 8);
        // A is always created before B, which is what the first case relies on: with everything
        // equal, B is drawn later and covers A.
        Build("A", c.a, kA);
        Build("B", c.b, kB);
        Image img = f.Draw(cam);
        Px p = PixelAt(img, 4, 4);
        EXPECT_TRUE(Near(p, c.bOnTop ? kB : kA)) << c.what << ": got " << Describe(p);
    }
}

TEST(Sorting, SameGroupSpritesInsideNestedGroupsFollowTheirOwnOrder) {
    RenderFixture f;
    Camera* cam = f.MakeCamera({0, 0}, 1, 8, 8);
    // Outer group holds an inner group (order 1, holding A) and sprite C (order 0): A above C. Outside sprite B at
    // order 3 sits above the whole outer group (order 2).
    GameObject* outer = GameObject::Create("Outer");
    outer->AddComponent<SortingGroup>()->sortingOrder = 2;
    GameObject* inner = GameObject::Create("Inner", &outer->transform());
    inner->AddComponent<SortingGroup>()->sortingOrder = 1;
    AddSprite("A", {0, 0, 0}, PlainSprite(kA, 4, 4), &inner->transform());
    AddSprite("C", {0, 0, 0}, PlainSprite({0, 0, 1, 1}, 4, 4), &outer->transform())->sortingOrder = 0;
    // Covers x from -1 to -0.5, which is pixel columns 0 and 1 at 4 pixels per unit. Column 0
    // therefore compares it with the outer group, while column 6 shows only what happens inside
    // that group.
    SpriteRenderer* b = AddSprite("B", {-0.75f, 0, 0}, PlainSprite(kB, 0.5f, 4));
    b->sortingOrder = 3;
    Image img = f.Draw(cam);
    EXPECT_TRUE(Near(PixelAt(img, 6, 4), kA)) << "inner group above its sibling: " << Describe(PixelAt(img, 6, 4));
    EXPECT_TRUE(Near(PixelAt(img, 0, 4), kB)) << "outside sprite above the outer group: " << Describe(PixelAt(img, 0, 4));
    // Lowering the inner group below C brings C on top.
    inner->GetComponent<SortingGroup>()->sortingOrder = -1;
    img = f.Draw(cam);
    EXPECT_TRUE(Near(PixelAt(img, 6, 4), {0, 0, 1, 1})) << Describe(PixelAt(img, 6, 4));
    // Disabling the inner group lets A sort in the outer group by its own order (0, created before C: below).
    inner->GetComponent<SortingGroup>()->SetEnabled(false);
    // With the inner group off, its -1 no longer counts and this sprite's 1 is compared directly
    // with C's 0. Were the group still in force, both of its sprites would stay below C.
    AddSprite("A2", {0, 0, 0}, PlainSprite(kA, 4, 4), &inner->transform())->sortingOrder = 1;
    img = f.Draw(cam);
    EXPECT_TRUE(Near(PixelAt(img, 6, 4), kA)) << "order 1 above C's 0 once the group is off: "
                                              << Describe(PixelAt(img, 6, 4));
}

TEST(Sorting, ARendererFollowsItsGroupWhenItOrAnObjectAboveMovesOrAGroupAboveComesOrGoes) {
    // Red A (order 0) under group G (order 5), green B (order 3) outside: A is on top while it sorts in G, or in a
    // group above B's order, and B is on top while A sorts by its own order or in a group below B's. Each step
    // follows a drawing, so what was found for the frame before must not hold.
    RenderFixture f;
    Camera* cam = f.MakeCamera({0, 0}, 1, 8, 8);
    GameObject* g = GameObject::Create("G");
    auto* group = g->AddComponent<SortingGroup>();
    group->sortingOrder = 5;
    SpriteRenderer* a = AddSprite("A", {0, 0, 0}, PlainSprite(kA, 4, 4), &g->transform());
    AddSprite("B", {0, 0, 0}, PlainSprite(kB, 4, 4))->sortingOrder = 3;
    GameObject* h = GameObject::Create("H");
    struct Step {
        const char* what;
        std::function<void()> change;
        bool aOnTop;
    };
    const Step steps[] = {
        {"A in G", [] {}, true},
        {"A taken out of G", [&] { a->transform().SetParent(nullptr); }, false},
        {"A put back in G", [&] { a->transform().SetParent(&g->transform()); }, true},
        {"G turned off", [&] { group->SetEnabled(false); }, false},
        {"G turned on", [&] { group->SetEnabled(true); }, true},
        {"G hung under H, which has no group", [&] { g->transform().SetParent(&h->transform()); }, true},
        {"a group of order 1 added to H", [&] { h->AddComponent<SortingGroup>()->sortingOrder = 1; }, false},
        {"H's group turned off", [&] { h->GetComponent<SortingGroup>()->SetEnabled(false); }, true},
        {"H's group turned on", [&] { h->GetComponent<SortingGroup>()->SetEnabled(true); }, false},
        {"G taken out of H", [&] { g->transform().SetParent(nullptr); }, true},
    };
    for (const Step& step : steps) {
        step.change();
        Image img = f.Draw(cam);
        Px p = PixelAt(img, 4, 4);
        EXPECT_TRUE(Near(p, step.aOnTop ? kA : kB)) << step.what << ": got " << Describe(p);
    }
}

TEST(Sorting, LayerRegistryKeepsIdsAndRefusesRepeats) {
    int def = SortingLayers::NameToID("Default");
    int back = SortingLayers::NameToID("BackWeapon");
    int front = SortingLayers::NameToID("FrontWeapon");
    ASSERT_EQ(def, 0);
    ASSERT_GT(back, 0);
    ASSERT_GT(front, 0);
    // An id names a layer and its value gives the drawing position. The two are compared
    // separately because reordering changes the value and must leave the id alone.
    EXPECT_LT(SortingLayers::GetLayerValue(def), SortingLayers::GetLayerValue(back));
    EXPECT_LT(SortingLayers::GetLayerValue(back), SortingLayers::GetLayerValue(front));
    EXPECT_EQ(SortingLayers::NameToID("No Such Layer"), -1);
    EXPECT_FALSE(SortingLayers::SetOrder({"Default", "Default"}));
    int bg = SortingLayers::Add("Background");
    // Moves the new layer to the very back, below Default, although it was added last. Effects may
    // still be registered from an earlier test and is not in this list, and the call has to
    // succeed all the same.
    ASSERT_TRUE(SortingLayers::SetOrder({"Background", "Default", "BackWeapon", "FrontWeapon"}));
    EXPECT_EQ(SortingLayers::NameToID("Background"), bg);
    EXPECT_LT(SortingLayers::GetLayerValue(bg), SortingLayers::GetLayerValue(def));
    EXPECT_EQ(SortingLayers::IDToName(front), "FrontWeapon");
    // A renderer on its own, without a game object, is enough here. Its layer must stay at 0, the
    // id of Default, and not become the -1 that looking up an unknown name gives.
    SpriteRenderer r;
    r.SetSortingLayerName("Nope");
    EXPECT_EQ(r.sortingLayerID, 0) << "an unknown name leaves the layer unchanged";
}
