// Drawing cost of a busy frame at 1280 x 720, headless: 5 000 sprites of the game's art in 5 sorting layers with
// random orders and depths, 500 of them blood stains masked to the bodies they lie on (100 sorting groups with a
// mask each). In the same run the same 5 000 quads (same sprites, same atlas, same placement) go through SDL's own
// GL renderer with one SDL_RenderGeometry call per frame, without masks or sorting, as the peer. Each frame ends
// with a one-pixel read-back, so both sides have finished drawing when the clock stops.
//
// It also counts what the batcher promises: draw calls for the 5 000 sprites, heap allocations per frame once warm
// (every operator new in the process is counted), and clipped stains rebuilt per frame. A second scene puts 2 000
// stains on 400 bodies and times it with the stains masked and again with the masks switched off: clipping once
// when a stain is placed should leave the masked frame about as cheap as the plain one.
//
//   render [--frames N] [--shots DIR]
// Prints per-frame times and, last, "render ratio: X" (ours / SDL's).
#include "content/art/art.h"
#include "platform/render/atlas.h"
#include "platform/render/camera.h"
#include "platform/render/render_device.h"
#include "platform/render/render_system.h"
#include "platform/render/sorting_group.h"
#include "platform/render/sorting_layers.h"
#include "platform/render/sprite_mask.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/log.h"
#include "platform/scene/random.h"
#include "platform/scene/scene.h"
#include <SDL2/SDL.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <new>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace engine;
namespace Art = Korvane::Art;

// Every heap allocation in the process, so the frame's own can be counted.
static std::atomic<long long> gAllocations{0};
void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kSprites = 5000, kGroups = 100, kStainsPerGroup = 5;
constexpr float kViewHalfHeight = 5;

using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Scenery {
    std::vector<SpriteRenderer*> renderers;   // every drawn sprite, in creation order
    int masked = 0;
};

Scenery Build() {
    Scenery s;
    const char* layers[] = {"Background", "Default", "BackWeapon", "FrontWeapon", "Effects"};
    SortingLayers::Add("Background");
    SortingLayers::Add("Effects");
    SortingLayers::SetOrder({"Background", "Default", "BackWeapon", "FrontWeapon", "Effects"});
    std::vector<SpritePtr> looks = {
        Art::Circle(0.5f),
        Art::Circle(0.3f, {.fill = {0.9f, 0.75f, 0.6f, 1}}),
        Art::Capsule({0.18f, 0.8f}),
        Art::Capsule({0.7f, 0.22f}, {.fill = {0.5f, 0.6f, 0.9f, 1}}),
        Art::RoundedBox({0.6f, 0.4f}, 0.08f),
        Art::RoundedBox({0.3f, 0.7f}, 0.05f, {.fill = {0.7f, 0.9f, 0.6f, 1}}),
        Art::Polygon({{-0.3f, -0.25f}, {0.35f, -0.2f}, {0.1f, 0.3f}}),
        Art::Icon("Options"),
    };
    std::vector<SpritePtr> splats = Art::Splats(0.35f);
    SpritePtr body = Art::RoundedBox({1.2f, 0.8f}, 0.2f, {.fill = {0.85f, 0.85f, 0.85f, 1}});
    float halfW = kViewHalfHeight * kWidth / kHeight;
    auto place = [&](GameObject* go) {
        go->transform().SetPosition({Random::Range(-halfW, halfW), Random::Range(-kViewHalfHeight, kViewHalfHeight),
                                     Random::Range(-2.0f, 2.0f)});
        go->transform().SetRotation(Random::Range(0.0f, 360.0f));
    };
    // Bodies that take stains: a group, the body's sprite with a mask traced from it, and stains inside it.
    for (int g = 0; g < kGroups; ++g) {
        GameObject* root = GameObject::Create("Body");
        place(root);
        auto* group = root->AddComponent<SortingGroup>();
        group->SetSortingLayerName(layers[g % 5]);
        group->sortingOrder = Random::Range(-10, 10);
        auto* r = root->AddComponent<SpriteRenderer>();
        r->sprite = body;
        s.renderers.push_back(r);
        GameObject* mask = GameObject::Create("Mask", &root->transform());
        mask->AddComponent<SpriteMask>()->SetSprite(body);
        for (int k = 0; k < kStainsPerGroup; ++k) {
            GameObject* stain = GameObject::Create("Stain", &root->transform());
            stain->transform().SetLocalPosition({Random::Range(-0.6f, 0.6f), Random::Range(-0.4f, 0.4f), -0.01f});
            stain->transform().SetLocalRotation(Random::Range(0.0f, 360.0f));
            auto* sr = stain->AddComponent<SpriteRenderer>();
            sr->sprite = splats[static_cast<size_t>(k + g) % splats.size()];
            sr->sortingOrder = 1;
            sr->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
            s.renderers.push_back(sr);
            ++s.masked;
        }
    }
    while (static_cast<int>(s.renderers.size()) < kSprites) {
        GameObject* go = GameObject::Create("Thing");
        place(go);
        auto* r = go->AddComponent<SpriteRenderer>();
        r->sprite = looks[static_cast<size_t>(Random::Range(0, static_cast<int>(looks.size())))];
        r->SetSortingLayerName(layers[Random::Range(0, 5)]);
        r->sortingOrder = Random::Range(-10, 10);
        r->color = {1, 1, 1, Random::Range(0.7f, 1.0f)};
        s.renderers.push_back(r);
    }
    return s;
}

// 400 stained bodies in their sorting groups, five stains each, spread over the view; returns the stains.
std::vector<SpriteRenderer*> BuildStainedBodies() {
    std::vector<SpriteRenderer*> stains;
    std::vector<SpritePtr> splats = Art::Splats(0.35f);
    SpritePtr body = Art::RoundedBox({1.2f, 0.8f}, 0.2f, {.fill = {0.85f, 0.85f, 0.85f, 1}});
    float halfW = kViewHalfHeight * kWidth / kHeight;
    for (int g = 0; g < 400; ++g) {
        GameObject* root = GameObject::Create("Body");
        root->transform().SetPosition({Random::Range(-halfW, halfW), Random::Range(-kViewHalfHeight, kViewHalfHeight), 0});
        root->transform().SetRotation(Random::Range(0.0f, 360.0f));
        root->AddComponent<SortingGroup>()->sortingOrder = g;
        root->AddComponent<SpriteRenderer>()->sprite = body;
        GameObject::Create("Mask", &root->transform())->AddComponent<SpriteMask>()->SetSprite(body);
        for (int k = 0; k < kStainsPerGroup; ++k) {
            GameObject* stain = GameObject::Create("Stain", &root->transform());
            stain->transform().SetLocalPosition({Random::Range(-0.6f, 0.6f), Random::Range(-0.4f, 0.4f), -0.01f});
            stain->transform().SetLocalRotation(Random::Range(0.0f, 360.0f));
            auto* sr = stain->AddComponent<SpriteRenderer>();
            sr->sprite = splats[static_cast<size_t>(k + g) % splats.size()];
            sr->sortingOrder = 1;
            sr->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
            stains.push_back(sr);
        }
    }
    return stains;
}

// The peer: SDL's GL renderer on a window of its own, drawing the same sprites as plain textured quads.
struct Peer {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::vector<SDL_Texture*> pages;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::string name;

    bool Open(std::string& error) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        window = SDL_CreateWindow("peer", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) return error = SDL_GetError(), false;
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer) return error = SDL_GetError(), false;
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        name = info.name ? info.name : "?";
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        return true;
    }
    void UploadPages() {
        for (int i = 0; i < Atlas::Shared().pageCount(); ++i) {
            const TexturePtr& page = Atlas::Shared().page(i);
            Image px;   // still in memory: nothing has been drawn yet
            page->ReadPixels(0, 0, page->width(), page->height(), px);
            SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                               px.width, px.height);
            SDL_UpdateTexture(t, nullptr, px.rgba.data(), px.width * 4);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
            pages.push_back(t);
        }
    }
    // One frame: every quad computed from its object's placement, in creation order, one geometry call per page.
    void Frame(const Scenery& s) {
        SDL_SetRenderDrawColor(renderer, 120, 30, 30, 255);
        SDL_RenderClear(renderer);
        float halfW = kViewHalfHeight * kWidth / kHeight, scale = kHeight / (2 * kViewHalfHeight);
        for (size_t page = 0; page < pages.size(); ++page) {
            vertices.clear();
            indices.clear();
            const Texture* tex = Atlas::Shared().page(static_cast<int>(page)).get();
            for (const SpriteRenderer* r : s.renderers) {
                const Sprite& sp = *r->sprite;
                if (sp.texture().get() != tex) continue;
                const Matrix2D& m = r->transform().localToWorldMatrix();
                Bounds2 lb = sp.localBounds();
                Rect uv = sp.uvRect();
                Vector2 corners[4] = {lb.min, {lb.max.x, lb.min.y}, lb.max, {lb.min.x, lb.max.y}};
                // SDL's texture coordinates run down from the top row.
                Vector2 uvs[4] = {{uv.x, 1 - uv.y}, {uv.x + uv.width, 1 - uv.y},
                                  {uv.x + uv.width, 1 - (uv.y + uv.height)}, {uv.x, 1 - (uv.y + uv.height)}};
                SDL_Color c{static_cast<Uint8>(r->color.r * 255), static_cast<Uint8>(r->color.g * 255),
                            static_cast<Uint8>(r->color.b * 255), static_cast<Uint8>(r->color.a * 255)};
                int base = static_cast<int>(vertices.size());
                for (int k = 0; k < 4; ++k) {
                    Vector2 w = m.MultiplyPoint(corners[k]);
                    vertices.push_back({{(w.x + halfW) * scale, (kViewHalfHeight - w.y) * scale}, c, {uvs[k].x, uvs[k].y}});
                }
                for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
            }
            SDL_RenderGeometry(renderer, pages[page], vertices.data(), static_cast<int>(vertices.size()),
                               indices.data(), static_cast<int>(indices.size()));
        }
        SDL_Rect one{0, 0, 1, 1};
        uint32_t px = 0;
        SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ABGR8888, &px, 4);
    }
    bool Shot(const std::string& path) {
        Image img(kWidth, kHeight);
        if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, img.rgba.data(), kWidth * 4) != 0)
            return false;
        return WritePngFile(path, img);
    }
    ~Peer() {
        for (SDL_Texture* t : pages) SDL_DestroyTexture(t);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 120;
    std::string shots;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc) frames = std::max(10, std::atoi(argv[++i]));
        else if (a == "--shots" && i + 1 < argc) shots = argv[++i];
        else {
            std::fprintf(stderr, "usage: render [--frames N] [--shots DIR]\n");
            return 2;
        }
    }
    Log::SetQuiet(true);
    std::string error;
    auto device = RenderDevice::CreateHeadless(kWidth, kHeight, &error);
    if (!device) {
        std::fprintf(stderr, "render: no headless GL device: %s\n", error.c_str());
        return 1;
    }
    Scene scene("render bench");
    Scene::SetActive(&scene);
    Random::InitState(1234);
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->transform().SetPosition({0, 0, -10});
    Camera* cam = camGo->AddComponent<Camera>();
    cam->orthographicSize = kViewHalfHeight;
    Scenery s = Build();

    Peer peer;
    if (!peer.Open(error)) {
        std::fprintf(stderr, "render: SDL's GL renderer is not available: %s\n", error.c_str());
        return 1;
    }
    peer.UploadPages();

    Image one;
    long long frameAllocations = 0;   // inside the frame's drawing only, not the bench's own read-back
    auto ours = [&] {
        device->MakeCurrent();
        long long before = gAllocations.load();
        RenderSystem::RenderFrame();
        frameAllocations += gAllocations.load() - before;
        device->ReadPixels(0, 0, 1, 1, one);
    };
    // Warm up both: GPU objects, clipped stains, driver caches.
    for (int i = 0; i < 5; ++i) {
        ours();
        peer.Frame(s);
    }
    const RenderStats stats = RenderSystem::stats();
    // Alternate short runs of each, so both meet the same machine load.
    const int rounds = 8, per = std::max(1, frames / rounds);
    std::vector<double> oursMs, peerMs;
    long long oursAllocations = 0;
    for (int r = 0; r < rounds; ++r) {
        auto t0 = Clock::now();
        long long a0 = frameAllocations;
        for (int i = 0; i < per; ++i) ours();
        oursAllocations += frameAllocations - a0;
        auto t1 = Clock::now();
        for (int i = 0; i < per; ++i) peer.Frame(s);
        auto t2 = Clock::now();
        oursMs.push_back(Millis(t1 - t0) / per);
        peerMs.push_back(Millis(t2 - t1) / per);
    }
    if (!shots.empty()) {
        device->MakeCurrent();
        RenderSystem::RenderFrame();
        Image shot;
        if (device->ReadPixels(shot)) WritePngFile(shots + "/render_ours.png", shot);
        peer.Frame(s);
        peer.Shot(shots + "/render_peer.png");
    }
    const int maskClipsWarm = RenderSystem::stats().maskClips;

    // 2 000 stains, masked and then plain, in a scene of their own.
    Scene stainScene("stain bench");
    Scene::SetActive(&stainScene);
    GameObject* stainCamGo = GameObject::Create("Main Camera");
    stainCamGo->transform().SetPosition({0, 0, -10});
    stainCamGo->AddComponent<Camera>()->orthographicSize = kViewHalfHeight;
    std::vector<SpriteRenderer*> stains = BuildStainedBodies();
    auto timeStains = [&](int& calls) {
        for (int i = 0; i < 5; ++i) ours();
        calls = RenderSystem::stats().drawCalls;
        std::vector<double> ms;
        for (int r = 0; r < rounds; ++r) {
            auto t0 = Clock::now();
            for (int i = 0; i < per; ++i) ours();
            ms.push_back(Millis(Clock::now() - t0) / per);
        }
        return Median(ms);
    };
    int maskedCalls = 0, plainCalls = 0;
    double maskedMs = timeStains(maskedCalls);
    int stainClips = RenderSystem::stats().maskClips;
    for (SpriteRenderer* r : stains) r->maskInteraction = SpriteMaskInteraction::None;
    double plainMs = timeStains(plainCalls);
    Scene::SetActive(&scene);

    double a = Median(oursMs), b = Median(peerMs);
    std::printf("device: %s\n", device->glRenderer().c_str());
    std::printf("scene: %d sprites (%d masked in %d sorting groups), 5 sorting layers, %dx%d\n",
                static_cast<int>(s.renderers.size()), s.masked, kGroups, kWidth, kHeight);
    std::printf("ours: %d sprites in %d draw calls (%d vertices), %d masked renderers, %d stains re-clipped per frame\n",
                static_cast<int>(s.renderers.size()), stats.drawCalls, stats.vertices, stats.maskedRenderers,
                maskClipsWarm);
    std::printf("ours: %.1f heap allocations per frame once warm\n",
                static_cast<double>(oursAllocations) / (rounds * per));
    std::printf("ours:  %.3f ms per frame (median of %d runs of %d frames), %.0f sprites per ms\n", a, rounds, per,
                a > 0 ? s.renderers.size() / a : 0.0);
    std::printf("2000 stains on 400 bodies: masked %.3f ms (%d draw calls, %d re-clipped per frame), plain %.3f ms (%d "
                "draw calls); stain mask ratio: %.3f\n",
                maskedMs, maskedCalls, stainClips, plainMs, plainCalls, plainMs > 0 ? maskedMs / plainMs : 0.0);
    std::printf("SDL (%s, SDL_RenderGeometry): %.3f ms per frame\n", peer.name.c_str(), b);
    std::printf("render ratio: %.3f\n", b > 0 ? a / b : 0.0);
    Scene::SetActive(nullptr);
    return 0;
}
