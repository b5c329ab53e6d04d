/*
 * Paints, shows and closes the game's own full-screen advertisement. Install registers Present
 * with the ad provider and HandleInput with the frame loop; Present then opens the interstitial
 * and adds the overlay that draws it. Drawing and input share one State and the same layout
 * functions, so the button is hit where it is seen. Each way of closing ends in Close, which
 * removes the overlay and hands control back through the provider's callback.
 */
#include "platform/services/house_interstitial.h"
#include "platform/input/raw_input.h"
#include "platform/render/raster.h"
#include "platform/render/render_device.h"
#include "platform/render/render_system.h"
#include "platform/render/texture.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/time.h"
#include "platform/services/ads.h"
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace engine {

namespace {

// Drawn above every interface canvas.
constexpr int kOverlayOrder = 1 << 24;
// PosterRect takes its aspect ratio from this size, but the title, figures and badge use fixed
// pixel measures, so changing it means adjusting the drawing too.
constexpr int kPosterWidth = 960, kPosterHeight = 540;
constexpr int kButtonPixels = 128;

using Strokes = std::vector<std::vector<Vector2>>;

// Block letters as strokes in a unit box (x right, y down), for the poster's title and its "AD" badge.
Strokes Letter(char c) {
    switch (c) {
        case 'K': return {{{0, 0}, {0, 1}}, {{0.9f, 0}, {0, 0.55f}}, {{0.3f, 0.35f}, {0.95f, 1}}};
        case 'O': {
            std::vector<Vector2> ring;
            // The 25th point repeats the first, which closes the ring.
            for (int i = 0; i <= 24; ++i) {
                float a = static_cast<float>(i) / 24 * 6.2831853f;
                ring.push_back({0.5f + 0.48f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
            }
            return {ring};
        }
        case 'R':
            return {{{0, 1}, {0, 0}, {0.65f, 0}, {0.9f, 0.12f}, {0.95f, 0.27f}, {0.9f, 0.42f}, {0.65f, 0.52f},
                     {0, 0.52f}},
                    {{0.5f, 0.52f}, {0.95f, 1}}};
        case 'V': return {{{0, 0}, {0.5f, 1}, {1, 0}}};
        case 'A': return {{{0, 1}, {0.5f, 0}, {1, 1}}, {{0.22f, 0.62f}, {0.78f, 0.62f}}};
        case 'N': return {{{0, 1}, {0, 0}, {1, 1}, {1, 0}}};
        case 'E': return {{{0.95f, 0}, {0, 0}, {0, 1}, {0.95f, 1}}, {{0, 0.5f}, {0.75f, 0.5f}}};
        case 'D':
            return {{{0, 0}, {0, 1}, {0.45f, 1}, {0.85f, 0.82f}, {1, 0.5f}, {0.85f, 0.18f}, {0.45f, 0}, {0, 0}}};
        // A character without strokes draws nothing, yet PaintWord still advances past it, leaving
        // a gap.
        default: return {};
    }
}

// Letters are 0.6 of the height wide and start 0.82 of it apart. At height 74 that is 44.4 pixels
// wide every 60.68, so the seven-letter title starting at x 76.8 ends near 485, before the stroke
// width is added.
void PaintWord(Raster& r, const char* word, Vector2 topLeft, float height, float width, Color c) {
    float advance = height * 0.82f;
    float letterWidth = height * 0.6f;
    Vector2 at = topLeft;
    for (const char* p = word; *p; ++p) {
        for (const auto& stroke : Letter(*p)) {
            std::vector<Vector2> points;
            for (Vector2 q : stroke) points.push_back({at.x + q.x * letterWidth, at.y + q.y * height});
            r.Fill(Shape::Stroke(points, width), c);
        }
        at.x += advance;
    }
}

// A stick figure: head at `head`, the body hanging down from it turned by `lean` degrees, limbs at given angles
// (degrees from straight down, positive towards +x).
void PaintFigure(Raster& r, Vector2 head, float scale, float lean, float armA, float armB, float legA, float legB,
                 Color c) {
    // Turns an angle into a unit vector with y down: 0 gives (0, 1), straight down, and 90 gives
    // (1, 0), to the right.
    auto dir = [](float degrees) {
        float a = degrees * 3.14159265f / 180;
        return Vector2{std::sin(a), std::cos(a)};
    };
    float w = 7 * scale;
    Vector2 neck = head + dir(lean) * (22 * scale);
    Vector2 hip = neck + dir(lean) * (62 * scale);
    Vector2 shoulder = neck + dir(lean) * (10 * scale);
    r.Fill(Shape::Circle(head, 19 * scale), c);
    r.Fill(Shape::Capsule(neck, hip, w), c);
    for (float a : {armA, armB}) {
        Vector2 elbow = shoulder + dir(a) * (30 * scale);
        // The forearm is turned 25 degrees further than the upper arm, so the elbow is bent at any
        // arm angle.
        r.Fill(Shape::Stroke({shoulder, elbow, elbow + dir(a + 25) * (28 * scale)}, w * 1.6f), c);
    }
    for (float a : {legA, legB}) {
        Vector2 knee = hip + dir(a) * (36 * scale);
        // The shin keeps only 40% of the thigh's angle, which bends the knee back towards
        // vertical: a thigh at 100 degrees gets a shin at 40.
        r.Fill(Shape::Stroke({hip, knee, knee + dir(a * 0.4f) * (36 * scale)}, w * 1.8f), c);
    }
}

// Paints back to front, each fill covering what lies under it, so the order of the steps is part
// of the picture. Coordinates are poster pixels with y down.
Image PaintPoster() {
    const float W = kPosterWidth, H = kPosterHeight;
    Raster r(kPosterWidth, kPosterHeight, Color(0, 0, 0, 0));
    Shape card = Shape::RoundedBox({W / 2, H / 2}, {W / 2 - 2, H / 2 - 2}, 28);
    r.Fill(card, Paint::Linear({0, 0}, Color(0.22f, 0.42f, 0.78f), {0, H}, Color(0.86f, 0.9f, 0.95f)));
    // Sun and hills.
    r.Glow(Shape::Circle({W * 0.8f, H * 0.24f}, 40), 60, Color(1, 0.95f, 0.7f, 0.5f));
    r.Fill(Shape::Circle({W * 0.8f, H * 0.24f}, 40), Color(1, 0.96f, 0.78f));
    // The polygon reaches the square corners of the image; intersecting it with the card keeps the
    // ground inside the rounded ones.
    Shape ground = Shape::Polygon({{0, H * 0.78f}, {W * 0.3f, H * 0.74f}, {W * 0.65f, H * 0.8f}, {W, H * 0.76f},
                                   {W, H}, {0, H}})
                       .Intersect(card);
    r.Fill(ground, Paint::Linear({0, H * 0.74f}, Color(0.33f, 0.36f, 0.4f), {0, H}, Color(0.18f, 0.2f, 0.23f)));
    // A plank ramp on a crate, with a rope hanging from the top edge.
    Shape crate = Shape::RoundedBox({W * 0.62f, H * 0.72f}, {48, 40}, 6);
    r.Fill(crate, Color(0.62f, 0.42f, 0.22f));
    r.Outline(crate, 4, Color(0.35f, 0.22f, 0.1f));
    Shape plank = Shape::RoundedBox({W * 0.5f, H * 0.69f}, {150, 9}, 4, -14);
    r.Fill(plank, Color(0.78f, 0.56f, 0.3f));
    r.Outline(plank, 3, Color(0.42f, 0.27f, 0.12f));
    r.Fill(Shape::Stroke({{W * 0.9f, 0}, {W * 0.9f, H * 0.28f}, {W * 0.89f, H * 0.4f}}, 5), Color(0.5f, 0.4f, 0.28f));
    // One figure stands, one flies off the ramp.
    const Color ink(0.08f, 0.09f, 0.11f);
    PaintFigure(r, {W * 0.2f, H * 0.5f}, 1.05f, 0, -25, 30, -12, 12, ink);
    PaintFigure(r, {W * 0.72f, H * 0.34f}, 1.05f, 60, 150, 190, 100, 40, ink);
    // Title with a soft shadow, and the badge that says it is an advertisement.
    PaintWord(r, "KORVANE", {W * 0.08f + 4, H * 0.1f + 5}, 74, 13, Color(0, 0, 0, 0.3f));
    PaintWord(r, "KORVANE", {W * 0.08f, H * 0.1f}, 74, 13, Color(1, 1, 1));
    Shape badge = Shape::RoundedBox({W - 58, H - 34}, {40, 20}, 8);
    r.Fill(badge, Color(0.95f, 0.75f, 0.2f));
    PaintWord(r, "AD", {W - 80, H - 46}, 24, 5, ink);
    // Drawn last so that the frame lies over the ground and the rope where they meet the card's
    // edge.
    r.Outline(card, 4, Color(1, 1, 1, 0.85f));
    return r.Take();
}

Image PaintCloseButton() {
    const float S = kButtonPixels, c = S / 2;
    Raster r(kButtonPixels, kButtonPixels, Color(0, 0, 0, 0));
    Shape disc = Shape::Circle({c, c}, c - 3);
    r.Fill(disc, Color(0.08f, 0.08f, 0.1f, 0.85f));
    r.Outline(disc, 5, Color(1, 1, 1));
    float d = S * 0.2f;
    r.Fill(Shape::Capsule({c - d, c - d}, {c + d, c + d}, 6), Color(1, 1, 1));
    r.Fill(Shape::Capsule({c - d, c + d}, {c + d, c - d}, 6), Color(1, 1, 1));
    return r.Take();
}

struct State;
State& S();

class Drawer : public OverlayDrawer {
public:
    void DrawOverlay(OverlayBatch& batch) override;
};

struct State {
    bool installed = false;
    bool open = false;
    float closeDelay = 0.75f;
    double openFor = 0;             // real seconds since it opened
    std::function<void()> closed;   // the provider's callback
    int inputHook = -1;
    int overlayId = -1;
    Drawer* drawer = nullptr;       // made once, never freed: the overlay list may outlive this file's statics
    bool mousePressed = false;      // a press that started on the button while it took clicks
    int fingerPressed = -1;
    int lastWidth = 0, lastHeight = 0;
    TexturePtr poster, button;
};
// Allocated once and not freed, so a hook or overlay call made while statics are being destroyed
// still finds a live state.
State& S() {
    static State* s = new State;
    return *s;
}

// Gives input the size to lay the button out with: the current device's, else that of the last
// drawn frame, else 1280 by 720 when neither is positive, as before the first draw without a
// device.
void ScreenSize(int& w, int& h) {
    if (RenderDevice* d = RenderDevice::Current()) {
        w = d->drawableWidth();
        h = d->drawableHeight();
    } else {
        w = S().lastWidth;
        h = S().lastHeight;
    }
    if (w <= 0 || h <= 0) {
        w = 1280;
        h = 720;
    }
}

// Does nothing when already closed, so the callback runs at most once for each opening.
void Close() {
    State& s = S();
    if (!s.open) return;
    s.open = false;
    s.mousePressed = false;
    s.fingerPressed = -1;
    if (s.overlayId >= 0) RenderSystem::RemoveOverlay(s.overlayId);
    s.overlayId = -1;
    // The callback is taken out and the state fully reset before it runs, so it may open another
    // interstitial at once without this function wiping the new one's state afterwards.
    auto closed = std::move(s.closed);
    s.closed = nullptr;
    if (closed) closed();
}

void HandleInput() {
    State& s = S();
    if (!s.open) return;
    // The only place where the open time grows, so the close delay passes only while this hook
    // runs. Unscaled time keeps it counting when the game is paused.
    s.openFor += Time::unscaledDeltaTime();
    // Escape does not wait for the close delay. Returning here keeps the rest of this call from
    // acting on a closed interstitial, or on one the callback has just opened.
    if (RawInput::GetKeyDown(Key::Escape)) {
        Close();
        return;
    }
    int w, h;
    ScreenSize(w, h);
    const Rect button = HouseInterstitial::CloseButtonRect(w, h);
    const bool ready = HouseInterstitial::canClose();
    bool click = false;
    Vector2 mouse = RawInput::mousePosition();
    // The delay is checked at the press, not at the release. With a delay of 0.75, a press at 0.7
    // seconds released at 0.8 does not close; a new press is needed.
    if (RawInput::GetMouseButtonDown(kMouseLeft)) s.mousePressed = ready && button.Contains(mouse);
    if (RawInput::GetMouseButtonUp(kMouseLeft)) {
        click = click || (s.mousePressed && button.Contains(mouse));
        s.mousePressed = false;
    }
    for (const Touch& t : RawInput::touches()) {
        // One finger is followed at a time, with -1 meaning none. Others that land on the button
        // meanwhile are ignored until it lifts or is cancelled.
        if (t.phase == TouchPhase::Began && s.fingerPressed < 0 && ready && button.Contains(t.position))
            s.fingerPressed = t.fingerId;
        if (t.fingerId != s.fingerPressed) continue;
        if (t.phase == TouchPhase::Ended) click = click || button.Contains(t.position);
        // A cancelled touch frees the slot without counting as a click.
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) s.fingerPressed = -1;
    }
    // Mouse and touch are both read to the end first, so a click from both in one frame closes
    // once and the callback runs after the loop over the touches.
    if (click) Close();
}

// Refuses while one is open, leaving the first one's callback and timer untouched. Otherwise it
// restarts the timer and forgets earlier presses, so a press made before opening cannot count.
bool Present(std::function<void()> closed) {
    State& s = S();
    if (s.open) return false;
    s.open = true;
    s.openFor = 0;
    s.closed = std::move(closed);
    s.mousePressed = false;
    s.fingerPressed = -1;
    if (!s.drawer) s.drawer = new Drawer;
    s.overlayId = RenderSystem::AddOverlay(s.drawer, kOverlayOrder);
    return true;
}

void Drawer::DrawOverlay(OverlayBatch& batch) {
    State& s = S();
    if (!s.open) return;
    const int w = batch.screenWidth(), h = batch.screenHeight();
    s.lastWidth = w;
    s.lastHeight = h;
    // The textures are painted at the first draw and kept for later openings, so only that first
    // frame pays for the painting.
    if (!s.poster) s.poster = Texture::FromImage(PaintPoster());
    if (!s.button) s.button = Texture::FromImage(PaintCloseButton());
    const Rect whole{0, 0, 1, 1};
    // Quads go in from back to front: the dark backdrop, the poster, then the button, which is
    // faint until it takes clicks.
    batch.AddQuad(nullptr, Rect{0, 0, static_cast<float>(w), static_cast<float>(h)}, whole,
                  Color(0.02f, 0.02f, 0.03f, 0.92f));
    batch.AddQuad(s.poster, HouseInterstitial::PosterRect(w, h), whole, Color::white());
    Color buttonColor = HouseInterstitial::canClose() ? Color::white() : Color(1, 1, 1, 0.3f);
    batch.AddQuad(s.button, HouseInterstitial::CloseButtonRect(w, h), whole, buttonColor);
}

}  // namespace

void HouseInterstitial::Install() {
    State& s = S();
    // Guards against adding the input hook twice, which would count the open time double and lose
    // the first hook's id.
    if (s.installed) return;
    s.installed = true;
    HouseAds::SetPresenter(Present);
    s.inputHook = FrameLoop::AddHook(Stage::InterstitialInput, HandleInput);
}

void HouseInterstitial::Uninstall() {
    State& s = S();
    if (!s.installed) return;
    // Cleared before Close, which would otherwise call the provider back.
    s.closed = nullptr;
    Close();
    s.installed = false;
    if (s.inputHook >= 0) FrameLoop::RemoveHook(s.inputHook);
    s.inputHook = -1;
    HouseAds::SetPresenter(nullptr);
}

bool HouseInterstitial::installed() { return S().installed; }
bool HouseInterstitial::isOpen() { return S().open; }
void HouseInterstitial::SetCloseDelay(float seconds) {
    // NaN, infinity and negative values become 0, so the button works at once. An infinite delay
    // would never be reached. A change also applies to an interstitial already open, because
    // canClose compares with the current value.
    S().closeDelay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
}
float HouseInterstitial::closeDelay() { return S().closeDelay; }
bool HouseInterstitial::canClose() { return S().open && S().openFor >= S().closeDelay; }

// The size is a tenth of the shorter side, held between a lower bound and 160. At 1920 by 1080 it
// is 108 with a margin of 37.8, placing the corner at (1774.2, 934.2). At 320 by 200 the tenth is
// only 20, and the lower bound, the smaller of 44 and 40, raises it to 40.
Rect HouseInterstitial::CloseButtonRect(int screenWidth, int screenHeight) {
    float w = static_cast<float>(std::max(screenWidth, 1)), h = static_cast<float>(std::max(screenHeight, 1));
    // Large enough for a thumb on a phone, never more than a fifth of the shorter side.
    float size = std::clamp(std::min(w, h) * 0.1f, std::min(44.0f, std::min(w, h) * 0.2f), 160.0f);
    float margin = size * 0.35f;
    return {w - margin - size, h - margin - size, size, size};
}

Rect HouseInterstitial::PosterRect(int screenWidth, int screenHeight) {
    float w = static_cast<float>(std::max(screenWidth, 1)), h = static_cast<float>(std::max(screenHeight, 1));
    float aspect = static_cast<float>(kPosterWidth) / kPosterHeight;
    // Takes the tighter of the width and height limits, then derives the height to keep the aspect
    // ratio. At 1920 by 1080 the limits are 1574.4 and 1459.2, giving 1459.2 by 820.8, centred at
    // offset (230.4, 129.6).
    float pw = std::min(w * 0.82f, h * 0.76f * aspect);
    float ph = pw / aspect;
    return {(w - pw) / 2, (h - ph) / 2, pw, ph};
}

}  // namespace engine
