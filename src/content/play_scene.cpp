#include "content/play_scene.h"
#include "content/art/art.h"
#include "content/explosives/explosive_templates.h"
#include "content/machines/machine_templates.h"
#include "content/audio/game_sounds.h"
#include "content/construction/construction_templates.h"
#include "content/human/human_template.h"
#include "content/online/online_content.h"
#include "content/play_scene_ui.h"
#include "content/props.h"
#include "content/tool_bar.h"
#include "content/weapons/weapons.h"
#include "core/audio.h"
#include "core/camera.h"
#include "core/grabber.h"
#include "core/kill_zone.h"
#include "core/input.h"
#include "core/playlist.h"
#include "core/settings.h"
#include "core/startup_spawn.h"
#include "persistence/options_panel.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/render/atlas.h"
#include "platform/render/camera.h"
#include "platform/render/image.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "platform/scene/application.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include "platform/services/camera_follow.h"
#include <cmath>

namespace Korvane {

namespace {

// The play area: the ground between two cliffs, roofed by a bank of cloud high enough that only a hard throw
// reaches it; nothing gets out. Below the ground lies the kill depth of the world's KillZone.
constexpr float kGroundWidth = 60;
constexpr float kCeiling = 32;
constexpr float kRoofThickness = 12;
// The earth is drawn deep under the floor, so a view panned or zoomed out still stands on land; the cliffs reach far
// out beyond the ground's ends, so a view panned past them shows rock rather than the world's edge.
constexpr float kEarthDepth = 16;      // the deepest ground tile there is: grass once along the top
constexpr float kBedrockDepth = 80;    // plain darkening soil under that
constexpr float kCliffWidth = 90;
// The play area the backdrop covers; its land runs twice as wide and its sky follows the view sideways.
const engine::Bounds2 kBackdropArea{{-50, -4}, {50, 40}};

// The ground's tile hung from the top of the floor's collider: the same picture (so it batches with the rest of
// the atlas) with its pivot two units below its top edge, so the floor's object stays where its collider is and
// the drawing, grass first, reaches kEarthDepth down from the surface.
engine::SpritePtr HungGround(float floorHalfHeight) {
    engine::SpritePtr tile = Art::Ground(kEarthDepth);
    float depth = tile->size().y;
    return engine::Sprite::Create(tile->texture(), tile->rect(), {0.5f, 1 - floorHalfHeight / depth},
                                  tile->pixelsPerUnit(), {}, "ground hung");
}

// The soil's colour along the bottom of the ground tile, averaged across it, so the bedrock carries on without a
// line where the tile stops.
engine::Color SoilAtTheBottom(const engine::Sprite& tile) {
    engine::Rect rect = tile.rect();
    const int x0 = static_cast<int>(rect.x), y1 = static_cast<int>(rect.y + rect.height);
    const int y0 = std::max(y1 - 6, 0), width = static_cast<int>(rect.width);
    engine::Image pixels;   // the bottom rows, y0 on
    if (!tile.texture()->ReadPixels(x0, y0, width, y1 - 1 - y0, pixels)) return engine::Color::Hex(0x45301f);
    float sum[3] = {0, 0, 0};
    int n = 0;
    for (int y = y0; y < y1 - 1; ++y)
        for (int x = x0; x < x0 + width; x += 3) {
            const uint8_t* p = pixels.at(x - x0, y - y0);
            for (int c = 0; c < 3; ++c) sum[c] += p[c];
            ++n;
        }
    if (n == 0) return engine::Color::Hex(0x45301f);
    return {sum[0] / (255.0f * n), sum[1] / (255.0f * n), sum[2] / (255.0f * n), 1};
}

// Soil under the ground tile, darkening further down: a narrow gradient in the shared atlas, stretched. Its top
// kBedrockFade units fade in over the foot of the ground tile, so the tile's stones and mottling thin out into it
// instead of stopping at a line.
constexpr float kBedrockFade = 4;
engine::SpritePtr Bedrock(engine::Color top) {
    constexpr int kHeight = 256;
    engine::Image img(4, kHeight);
    const engine::Color bottom{top.r * 0.45f, top.g * 0.42f, top.b * 0.45f, 1};
    const float fadeRows = kHeight * kBedrockFade / kBedrockDepth;
    for (int y = 0; y < kHeight; ++y) {
        float fade = engine::Mathf::Clamp01(y / fadeRows);
        engine::Color c = engine::Color::Lerp(
            top, bottom, std::pow(engine::Mathf::Clamp01((y - fadeRows) / (kHeight - fadeRows)), 0.6f));
        c.a = fade * fade * (3 - 2 * fade);
        for (int x = 0; x < 4; ++x) img.SetPixel(x, y, c);
    }
    return engine::Atlas::Shared().Add(img, {0.5f, 1}, 100, "bedrock");
}

engine::GameObject* Scenery(const char* name, const engine::SpritePtr& sprite, engine::Vector3 at,
                            engine::Vector2 collider, engine::Vector2 drawn) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->SetLayer(engine::Layers::Add("Environment"));
    go->transform().SetPosition(at);
    auto* renderer = go->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = sprite;
    renderer->drawMode = engine::SpriteDrawMode::Tiled;
    renderer->SetSize(drawn);
    go->AddComponent<engine::BoxCollider>()->SetSize(collider);
    return go;
}

// The world's two ends: rock from deep under the earth up into the cloud roof, standing over the ground's ends.
void BuildCliffs() {
    const float bottom = -kEarthDepth - kBedrockDepth + kBedrockFade, top = kCeiling + kRoofThickness;
    const engine::Vector2 size{kCliffWidth, top - bottom};
    for (float side : {-1.0f, 1.0f}) {
        engine::Vector3 at{side * (kGroundWidth / 2 + kCliffWidth / 2), (top + bottom) / 2, 0.1f};
        engine::GameObject* cliff = Scenery(side < 0 ? "Left Cliff" : "Right Cliff", Art::Cliff(), at, size, size);
        // The tile's pattern runs on from the face, whichever side it stands on.
        cliff->GetComponent<engine::SpriteRenderer>()->flipX = side < 0;
    }
}

// The roof: a bank of cloud over the whole width, its belly at kCeiling; it stops what a throw sends up.
void BuildRoof() {
    const float width = kGroundWidth + 2 * kCliffWidth;
    engine::GameObject* roof = engine::GameObject::Create("Cloud Roof");
    roof->SetLayer(engine::Layers::Add("Environment"));
    roof->transform().SetPosition({0, kCeiling, 0.05f});
    auto* bank = roof->AddComponent<engine::SpriteRenderer>();
    bank->sprite = Art::CloudBank();
    bank->drawMode = engine::SpriteDrawMode::Tiled;
    bank->SetSize({width, bank->sprite->size().y});
    auto* stop = roof->AddComponent<engine::BoxCollider>();
    stop->SetSize({width, kRoofThickness});
    stop->SetOffset({0, kRoofThickness / 2});
}

void BuildWorld() {
    // Everything that is no part of the play: the backdrop's sky and land behind it, and the soil under the ground.
    engine::GameObject* background = engine::GameObject::Create("Background");
    Art::BuildBackdrop(kBackdropArea, 0, &background->transform());

    // The floor runs a little under the cliffs, so nothing slips between them.
    const engine::Vector2 floor{kGroundWidth + 2, 4};
    // A little behind what plays on it, and behind the cliffs that stand over its ends (stainable scenery sorts as
    // one group each, so depth orders them).
    Scenery("Ground", HungGround(floor.y / 2), {0, -floor.y / 2, 0.2f}, floor, {floor.x, kEarthDepth});

    static const engine::SpritePtr bedrock = Bedrock(SoilAtTheBottom(*Art::Ground(kEarthDepth)));
    engine::GameObject* under = engine::GameObject::Create("Bedrock", &background->transform());
    under->transform().SetPosition({0, -kEarthDepth + kBedrockFade, 0});
    engine::Vector2 native = bedrock->size();
    under->transform().SetLocalScale({floor.x / native.x, kBedrockDepth / native.y, 1});
    auto* underRenderer = under->AddComponent<engine::SpriteRenderer>();
    underRenderer->sprite = bedrock;
    underRenderer->sortingOrder = 1;   // over the ground's foot, far below anything that plays

    BuildCliffs();
    BuildRoof();
    engine::GameObject::Create("Kill Zone")->AddComponent<KillZone>()->KillDepth = -30;
}

void BuildCamera() {
    engine::GameObject* go = engine::GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    // A human (about two units tall) stands a quarter of the view high on a phone, where it must be big enough to
    // take with a finger, and a fifth of it in a desktop window; the ground runs along the lower fifth of the view.
    const float size = PlayScene::StartingViewSize(engine::Application::isMobilePlatform());
    go->transform().SetPosition({0, 0.6f * size, -10});
    // The view the scene is drawn through (the engine's camera), the service that moves it smoothly, and the game's
    // camera tool that pans and zooms it (Korvane::Camera: the view's controller, not a second view).
    auto* view = go->AddComponent<engine::Camera>();
    view->orthographicSize = size;
    view->backgroundColor = Art::BackdropArt().skyTop;   // above the sky the view clears to its top
    go->AddComponent<engine::CameraFollow>();
    go->AddComponent<Camera>();
    go->AddComponent<engine::AudioListener>();
}

void BuildServices(OptionsPanel* page) {
    // A softer spring than the dragging's usual one: a finger's flick still throws a human hard, but a quick drag no
    // longer jerks the light hands and arms round past their joints' stops.
    engine::GameObject::Create("Grabber")->AddComponent<Grabber>()->_frequency = 5;

    Audio::CreateService();

    engine::GameObject* music = engine::GameObject::Create("Music");
    auto* player = music->AddComponent<engine::AudioSource>();
    player->SetOutputAudioMixerGroup(&engine::AudioMixer::ambient());
    player->SetVolume(0.35f);
    music->AddComponent<Playlist>()->_audioClips = GameSounds::MusicTracks();

    engine::GameObject::Create("Settings")->AddComponent<Settings>()->_optionsPanel = page;
}

// The props stand on the ground either side of where the first human appears (the origin), apart from it and from
// each other, so the scene opens at rest.
void BuildProps() {
    const float xs[] = {-3, 2.5f, 4.5f};
    size_t i = 0;
    for (const std::string& name : Props::Names()) {
        engine::GameObject* original = Props::Template(name);
        float halfHeight = original->GetComponent<engine::SpriteRenderer>()->sprite->size().y / 2;
        engine::GameObject* prop = engine::Instantiate(*original, {xs[i++], halfHeight + 0.005f, 0}, 0);
        prop->SetName(name);
    }
    // The first human, placed at start-up; blood stains the scenery and the props.
    engine::GameObject::Create("Startup Spawn")->AddComponent<StartupSpawn>()->HumanTemplate =
        HumanTemplate::SetUpPlayScene();
}

}  // namespace

void PlayScene::Build(engine::Scene& scene) {
    GameSounds::Generate();
    // The pointer first: what is made earlier runs earlier in a frame, and every tool (the camera's pan included)
    // must see a press in the frame it happens.
    engine::GameObject::Create("Input")->AddComponent<Input>();
    ExplosiveTemplates::Register();
    MachineTemplates::Register();
    BuildWorld();
    BuildCamera();
    OptionsPanel* page = PlaySceneUi::Build();
    BuildServices(page);
    BuildProps();
    ConstructionTemplates::SetUpPlayScene();
    Weapons::Register();
    AddToolBar(scene);
    OnlineContent::BuildServices();
}

}  // namespace Korvane
