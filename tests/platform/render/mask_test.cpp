#include "platform/render/sorting_group.h"
#include "platform/render/sprite_mask.h"
#include "render_fixture.h"

using namespace render_test;

namespace {
const Color kStain = Color::red(), kBack = Color::black();

// A stainable box: a sorting group with a square mask of 2 × 2 units at the origin.
GameObject* MaskedBox(const char* name, std::vector<std::vector<Vector2>> outline = {{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}}) {
    GameObject* box = GameObject::Create(name);
    box->AddComponent<SortingGroup>();
    GameObject* mask = GameObject::Create("Mask", &box->transform());
    mask->AddComponent<SpriteMask>()->SetPolygon(std::move(outline));
    return box;
}

SpriteRenderer* Stain(Transform* parent, Vector2 at, SpriteMaskInteraction mode, float size = 2) {
    SpriteRenderer* s = AddSprite("Stain", {at.x, at.y, -5}, PlainSprite(kStain, size, size), parent);
    s->maskInteraction = mode;
    return s;
}

// Pixel of a 12 × 12 target over the world box (-3, -3)..(3, 3): half a unit per pixel.
Px At(const Image& img, float wx, float wy) {
    int x = static_cast<int>((wx + 3) * 2), y = static_cast<int>((3 - wy) * 2);
    return PixelAt(img, x, y);
}
}  // namespace

TEST(Masks, AStainHalfOutsideABoxShowsOnlyOnTheSideItsModeAsks) {
    struct Case {
        SpriteMaskInteraction mode;
        bool insideShown, outsideShown;
    };
    for (Case c : {Case{SpriteMaskInteraction::VisibleInsideMask, true, false},
                   Case{SpriteMaskInteraction::VisibleOutsideMask, false, true},
                   Case{SpriteMaskInteraction::None, true, true}})
    for (bool flat : {false, true}) {
        RenderFixture f;
        Camera* cam = f.MakeCamera({0, 0}, 3, 12, 12, kBack);
        GameObject* box = MaskedBox("Box");
        SpriteRenderer* stain = Stain(&box->transform(), {1, 0}, c.mode);   // spans x 0..2: half inside (x < 1)
        if (flat) {
            // Flat in depth, as stains are made and as a box rescaled around kept-size children is: depth does
            // not take part in drawing or clipping.
            box->transform().SetLocalScale({1, 1, 0});
            stain->transform().SetLocalScale({1, 1, 0});
        }
        Image img = f.Draw(cam);
        std::string mode = std::to_string(static_cast<int>(c.mode)) + (flat ? " flat" : "");
        EXPECT_EQ(Near(At(img, 0.25f, 0.25f), kStain), c.insideShown) << "mode " << mode << " inside part";
        EXPECT_EQ(Near(At(img, 1.75f, 0.25f), kStain), c.outsideShown) << "mode " << mode << " outside part";
        EXPECT_TRUE(Near(At(img, -2.5f, 0.25f), kBack)) << "nothing beyond the stain, mode " << mode;
    }
}

TEST(Masks, NonConvexAndSpriteOutlinesAndSeveralMasksCombine) {
    RenderFixture f;
    Camera* cam = f.MakeCamera({0, 0}, 3, 12, 12, kBack);
    // An L: the full square minus its top-right quarter.
    GameObject* box = MaskedBox("L", {{{-2, -2}, {2, -2}, {2, 0}, {0, 0}, {0, 2}, {-2, 2}}});
    Stain(&box->transform(), {0, 0}, SpriteMaskInteraction::VisibleInsideMask, 4);
    Image img = f.Draw(cam);
    EXPECT_TRUE(Near(At(img, -1, 1), kStain)) << "upper-left arm";
    EXPECT_TRUE(Near(At(img, 1, -1), kStain)) << "lower-right arm";
    EXPECT_TRUE(Near(At(img, 1.25f, 1.25f), kBack)) << "the notch of the L: " << Describe(At(img, 1.25f, 1.25f));

    // A second mask in the same group fills the notch: the masks combine.
    GameObject* extra = GameObject::Create("Mask 2", &box->transform());
    extra->AddComponent<SpriteMask>()->SetPolygon({{{0, 0}, {2, 0}, {2, 2}, {0, 2}}});
    img = f.Draw(cam);
    EXPECT_TRUE(Near(At(img, 1.25f, 1.25f), kStain)) << "notch covered by the second mask";

    // A round mask traced from a sprite's alpha: the corners of its square stay clear.
    RenderFixture g;
    Camera* cam2 = g.MakeCamera({0, 0}, 3, 12, 12, kBack);
    Image disc(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float dx = x + 0.5f - 16, dy = y + 0.5f - 16;
            disc.SetPixel(x, y, dx * dx + dy * dy < 256 ? Color::white() : Color::clear());
        }
    GameObject* round = GameObject::Create("Round");
    round->AddComponent<SortingGroup>();
    GameObject* m = GameObject::Create("Mask", &round->transform());
    m->AddComponent<SpriteMask>()->SetSprite(Sprite::Create(Texture::FromImage(disc), {0.5f, 0.5f}, 8));  // 4 units
    Stain(&round->transform(), {0, 0}, SpriteMaskInteraction::VisibleInsideMask, 4);
    img = g.Draw(cam2);
    EXPECT_TRUE(Near(At(img, 0, 0), kStain)) << "centre of the disc";
    EXPECT_TRUE(Near(At(img, 1.75f, 1.75f), kBack)) << "corner outside the disc: " << Describe(At(img, 1.75f, 1.75f));
    EXPECT_TRUE(Near(At(img, -1.7f, 0.1f), kStain)) << "near the rim, inside";
}

TEST(Masks, AMaskOfAnotherSortingGroupHasNoEffect) {
    RenderFixture f;
    Camera* cam = f.MakeCamera({0, 0}, 3, 12, 12, kBack);
    MaskedBox("Box with mask");
    GameObject* other = GameObject::Create("Other box");
    other->AddComponent<SortingGroup>();
    // Outside mode in a group with no masks: the stain shows whole, even where the first box's mask lies.
    Stain(&other->transform(), {0, 0}, SpriteMaskInteraction::VisibleOutsideMask);
    Image img = f.Draw(cam);
    EXPECT_TRUE(Near(At(img, 0.25f, 0.25f), kStain)) << Describe(At(img, 0.25f, 0.25f));
    // Inside mode with no mask of its own group: nothing shows.
    GameObject* third = GameObject::Create("Third box");
    third->AddComponent<SortingGroup>()->sortingOrder = 5;
    SpriteRenderer* s = Stain(&third->transform(), {-2, -2}, SpriteMaskInteraction::VisibleInsideMask);
    s->color = {0, 0, 1, 1};
    img = f.Draw(cam);
    EXPECT_FALSE(Near(At(img, -2.25f, -2.25f), {0, 0, 1, 1})) << "no mask in its group, so nothing is inside one";
}

TEST(Masks, AStainIsClippedOnceAndAgainOnlyWhenTheMaskMovesRelativeToIt) {
    RenderFixture f;
    Camera* cam = f.MakeCamera({0, 0}, 3, 12, 12, kBack);
    GameObject* box = MaskedBox("Box");
    SpriteRenderer* s = Stain(&box->transform(), {1, 0}, SpriteMaskInteraction::VisibleInsideMask);
    for (int i = 0; i < 3; ++i) f.Draw(cam);
    EXPECT_EQ(s->maskClipCount(), 1u) << "a still stain keeps its clipped shape";
    // Moving and turning the whole box moves mask and stain together: no new clip, and the picture follows.
    box->transform().SetPosition({-1, 0, 0});
    box->transform().SetRotation(90);
    Image img = f.Draw(cam);
    EXPECT_EQ(s->maskClipCount(), 1u);
    EXPECT_TRUE(Near(At(img, -0.75f, 0.75f), kStain)) << "inside half, turned with the box: "
                                                      << Describe(At(img, -0.75f, 0.75f));
    EXPECT_TRUE(Near(At(img, -0.75f, 1.75f), kBack)) << "outside half stays hidden";
    // Moving the mask alone changes the relative placement: one new clip.
    box->transform().Find("Mask")->SetLocalPosition({1, 0, 0});
    f.Draw(cam);
    f.Draw(cam);
    EXPECT_EQ(s->maskClipCount(), 2u);
}
