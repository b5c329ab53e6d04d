// The screen overlay: drawn over every camera in ascending order, clipped by pushed rectangles, and safe when a
// drawer goes away in the middle of the frame (an interstitial closing itself).
#include "render_fixture.h"
#include <functional>

using namespace render_test;

namespace {

// An overlay that draws one plain rectangle and then runs an optional callback on the same batch.
// The callback comes last, so the panel's own quad is already in the batch when it changes the
// clip or removes overlays.
class Panel : public OverlayDrawer {
public:
    Panel(Rect r, Color c, std::function<void(OverlayBatch&)> extra = {}) : rect(r), color(c), extra(std::move(extra)) {}
    void DrawOverlay(OverlayBatch& batch) override {
        batch.AddQuad(nullptr, rect, {0, 0, 1, 1}, color);
        if (extra) extra(batch);
    }
    Rect rect;
    Color color;
    std::function<void(OverlayBatch&)> extra;
};

// The camera has no target texture, so it draws to the device's own 320 × 180 picture. A size of
// 4.5 makes the view 16 × 9 units, which the 20 × 10 green sprite covers completely.
struct ScreenFixture : RenderFixture {
    ScreenFixture() {
        GameObject* go = GameObject::Create("Main Camera");
        go->transform().SetPosition({0, 0, -10});
        Camera* cam = go->AddComponent<Camera>();
        cam->orthographicSize = 4.5f;
        cam->backgroundColor = Color::black();
        AddSprite("World", {}, PlainSprite({0, 1, 0, 1}, 20, 10));   // green over the whole screen
    }
    // Screen pixel with (0, 0) at the bottom-left, as overlays count.
    Px At(const Image& shot, int x, int y) { return PixelAt(shot, x, shot.height - 1 - y); }
    Image Frame() {
        EXPECT_TRUE(RenderSystem::RenderFrame());
        Image shot;
        EXPECT_TRUE(device->ReadPixels(shot));
        return shot;
    }
};

}  // namespace

TEST(Overlay, DrawnOverTheWorldInAscendingOrderAndClipped) {
    ScreenFixture f;
    Panel top({0, 0, 100, 100}, Color::red());
    Panel below({50, 0, 100, 100}, {0, 0, 1, 1});
    Panel clipped({200, 100, 100, 60}, Color::white(), [](OverlayBatch& b) {
        b.PushClipRect({200, 100, 20, 20});
        b.AddQuad(nullptr, Rect{200, 100, 100, 60}, {0, 0, 1, 1}, Color::red());
        b.PushClipRect({210, 110, 50, 50});   // intersects with the one above: 210..220
        EXPECT_FLOAT_EQ(b.currentClip().width, 10);
        b.PopClipRect();
        b.PushClipRect({250, 140, 10, 10});   // left unbalanced on purpose
    });
    // The overlays are registered from highest order to lowest, so the right picture can't come
    // from registration order. The clipped panel draws first and leaves two rectangles pushed; if
    // they carried over to the next drawers, the other two panels, which lie between x = 0 and
    // 150, would be cut away.
    int a = RenderSystem::AddOverlay(&top, 10);
    int b = RenderSystem::AddOverlay(&below, 5);
    int c = RenderSystem::AddOverlay(&clipped, 0);
    Image shot = f.Frame();
    EXPECT_TRUE(Near(f.At(shot, 75, 50), Color::red())) << "the higher order is on top";
    EXPECT_TRUE(Near(f.At(shot, 125, 50), {0, 0, 1, 1})) << "the lower one shows beside it";
    EXPECT_TRUE(Near(f.At(shot, 160, 150), {0, 1, 0, 1})) << "the world shows where no overlay is";
    EXPECT_TRUE(Near(f.At(shot, 205, 105), Color::red())) << "inside the clip";
    // The panel spans x 200 to 300, but its first clip ends at 220. The red quad stops there and
    // the white one, added before any clip, remains.
    EXPECT_TRUE(Near(f.At(shot, 280, 150), Color::white())) << "outside the clip only the first quad";
    RenderSystem::RemoveOverlay(a);
    RenderSystem::RemoveOverlay(b);
    RenderSystem::RemoveOverlay(c);
    shot = f.Frame();
    EXPECT_TRUE(Near(f.At(shot, 75, 50), {0, 1, 0, 1})) << "removed overlays are gone";
}

TEST(Overlay, ADrawerMayRemoveItselfOrOthersWhileDrawing) {
    ScreenFixture f;
    auto later = std::make_unique<Panel>(Rect{0, 0, 50, 50}, Color{0, 0, 1, 1});
    Panel* self = nullptr;
    Panel closing(Rect{0, 0, 50, 50}, Color::red(), [&](OverlayBatch&) {
        // The later panel is destroyed without a RemoveOverlay call while its turn in this frame
        // is still to come, so the rest of the frame must not touch it. It is blue and covers the
        // same rectangle, so drawing it would hide the red.
        RenderSystem::RemoveOverlay(self);   // closes itself, and the one drawn after it is destroyed
        later.reset();
    });
    // Can be set only once the panel exists. The callback holds the pointer by reference and so
    // sees this value when the frame runs.
    self = &closing;
    RenderSystem::AddOverlay(&closing, 0);
    RenderSystem::AddOverlay(later.get(), 1);
    Image shot = f.Frame();
    EXPECT_TRUE(Near(f.At(shot, 25, 25), Color::red())) << "what it drew before closing stays for this frame";
    shot = f.Frame();
    EXPECT_TRUE(Near(f.At(shot, 25, 25), {0, 1, 0, 1})) << "and the next frame shows the world";
}
