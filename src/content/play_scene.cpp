#include "content/play_scene.h"
#include "content/audio/game_sounds.h"
#include "content/human/human_template.h"
#include "content/play_scene_ui.h"
#include "content/props.h"
#include "content/tool_bar.h"
#include "core/audio.h"
#include "core/camera.h"
#include "core/grabber.h"
#include "core/input.h"
#include "core/playlist.h"
#include "core/settings.h"
#include "core/startup_spawn.h"
#include "persistence/options_panel.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/raster.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include "platform/services/camera_follow.h"
#include <cmath>

namespace Korvane {

using namespace engine;

namespace {

constexpr float kGroundWidth = 60;
constexpr float kWallHeight = 40;

struct WorldArt {
    SpritePtr sky, ground, wall;
};

// A calm afternoon: a sky fading to a warm horizon, a low sun, far blue mountains, nearer green hills and a few
// clouds. One picture, stretched behind the whole play area.
Image SkyPicture() {
    const int w = 1024, h = 576;
    Raster r(w, h);
    r.Fill(Shape::Polygon({{0, 0}, {float(w), 0}, {float(w), float(h)}, {0, float(h)}}),
           Paint::Linear({0, 0}, Color::Hex(0x5d9fd8), {0, h * 0.72f}, Color::Hex(0xf3dcb4)));
    Shape sun = Shape::Circle({w * 0.72f, h * 0.36f}, 34);
    r.Glow(sun, 90, Color::Hex(0xffe7a8, 0.55f));
    r.Fill(sun, Color::Hex(0xfff4d2));
    for (auto [cx, cy, s] : {std::array<float, 3>{170, 110, 1.0f}, {560, 80, 0.8f}, {860, 150, 1.2f},
                             {380, 190, 0.6f}}) {
        Shape cloud = Shape::Ellipse({cx, cy}, {60 * s, 22 * s})
                          .Union(Shape::Circle({cx - 25 * s, cy - 12 * s}, 24 * s))
                          .Union(Shape::Circle({cx + 18 * s, cy - 18 * s}, 30 * s));
        r.Fill(cloud, Color::Hex(0xffffff, 0.85f));
        r.Shade(cloud, {0, -1}, 10 * s, 0.12f);
    }
    auto ridge = [&](float base, float amplitude, float wavelength, uint32_t seed) {
        std::vector<Vector2> points;
        for (int x = 0; x <= w; x += 8) {
            float n = Raster::Fractal(x / wavelength, 0.5f, seed, 4);
            points.push_back({float(x), base - amplitude * n});
        }
        points.push_back({float(w), float(h)});
        points.push_back({0, float(h)});
        return Shape::Polygon(points);
    };
    Shape far = ridge(h * 0.70f, 170, 160, 3);
    r.Fill(far, Paint::Linear({0, h * 0.35f}, Color::Hex(0x8fa9c9), {0, h * 0.8f}, Color::Hex(0xb7c6d6)));
    Shape hills = ridge(h * 0.86f, 90, 220, 9);
    r.Fill(hills, Paint::Linear({0, h * 0.6f}, Color::Hex(0x7dbb63), {0, float(h)}, Color::Hex(0x4f8f45)));
    r.Noise(0.04f, 12, 5, &hills);
    return r.Take();
}

const WorldArt& Art() {
    static const WorldArt art = [] {
        WorldArt a;
        Image sky = SkyPicture();
        a.sky = Sprite::Create(Texture::FromImage(sky, FilterMode::Bilinear, WrapMode::Clamp), {0.5f, 0.5f},
                               sky.width / 80.0f);
        {
            // One tile of ground, as deep as the ground itself so the grass shows only on top: earth with pebbles,
            // darkening with depth, under a strip of grass.
            Raster r(256, 256, Color::Hex(0x6e4b2f));
            r.Fill(Shape::Polygon({{0, 96}, {256, 96}, {256, 256}, {0, 256}}),
                   Paint::Linear({0, 96}, Color::Hex(0x6e4b2f), {0, 256}, Color::Hex(0x4a3220)));
            r.Noise(0.16f, 16, 5);
            for (int i = 0; i < 28; ++i) {
                float x = Raster::ValueNoise(i * 1.7f, 0.3f, 11) * 256, y = 40 + Raster::ValueNoise(i * 2.3f, 1, 12) * 200;
                r.Fill(Shape::Ellipse({x, y}, {5, 3.5f}), Color::Hex(0x8d6a4a, 0.8f));
            }
            r.Fill(Shape::Polygon({{0, 0}, {256, 0}, {256, 20}, {192, 26}, {128, 18}, {64, 27}, {0, 20}}),
                   Color::Hex(0x4f9a3a));
            r.Fill(Shape::Polygon({{0, 0}, {256, 0}, {256, 7}, {0, 7}}), Color::Hex(0x78c85c));
            a.ground = Sprite::Create(Texture::FromImage(r.Take(), FilterMode::Bilinear, WrapMode::Repeat),
                                      {0.5f, 0.5f}, 64);
        }
        {
            // Grey stone blocks for the side walls.
            Raster r(128, 128, Color::Hex(0x8a8a86));
            r.Noise(0.12f, 10, 17);
            for (float y : {0.0f, 64.0f}) r.Fill(Shape::RoundedBox({64, y + 1}, {64, 2}, 1), Color::Hex(0x5c5c58));
            r.Fill(Shape::RoundedBox({1, 32}, {2, 32}, 1), Color::Hex(0x5c5c58));
            r.Fill(Shape::RoundedBox({64, 96}, {2, 32}, 1), Color::Hex(0x5c5c58));
            a.wall = Sprite::Create(Texture::FromImage(r.Take(), FilterMode::Bilinear, WrapMode::Repeat),
                                    {0.5f, 0.5f}, 64);
        }
        return a;
    }();
    return art;
}

GameObject* Scenery(const char* name, const SpritePtr& sprite, Vector2 at, Vector2 size) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(Layers::Add("Environment"));
    go->transform().SetPosition(Vector3(at, 0));
    auto* renderer = go->AddComponent<SpriteRenderer>();
    renderer->sprite = sprite;
    renderer->drawMode = SpriteDrawMode::Tiled;
    renderer->SetSize(size);
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
}

void BuildWorld() {
    const WorldArt& art = Art();
    GameObject* sky = GameObject::Create("Background");
    sky->transform().SetPosition({0, 16, 20});
    auto* skyRenderer = sky->AddComponent<SpriteRenderer>();
    skyRenderer->sprite = art.sky;
    skyRenderer->sortingOrder = -100;

    Scenery("Ground", art.ground, {0, -2}, {kGroundWidth + 2, 4});
    Scenery("Left Wall", art.wall, {-kGroundWidth / 2 - 0.5f, kWallHeight / 2 - 4}, {1, kWallHeight});
    Scenery("Right Wall", art.wall, {kGroundWidth / 2 + 0.5f, kWallHeight / 2 - 4}, {1, kWallHeight});
}

void BuildCamera() {
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    go->transform().SetPosition({0, 4.5f, -10});
    auto* camera = go->AddComponent<engine::Camera>();
    camera->orthographicSize = 7;
    camera->backgroundColor = Color::Hex(0x8fc3ea);
    go->AddComponent<CameraFollow>();
    go->AddComponent<Camera>();
    go->AddComponent<AudioListener>();
}

void BuildServices(OptionsPanel* page) {
    GameObject::Create("Input")->AddComponent<Input>();
    GameObject::Create("Grabber")->AddComponent<Grabber>();

    GameObject* sounds = GameObject::Create("Sounds");
    auto* audio = GameObject::Create("Audio")->AddComponent<Audio>();
    audio->_soundsMixer = &AudioMixer::effects();
    audio->_ambientMixer = &AudioMixer::ambient();
    audio->_group = sounds;

    GameObject* music = GameObject::Create("Music");
    auto* player = music->AddComponent<AudioSource>();
    player->SetOutputAudioMixerGroup(&AudioMixer::ambient());
    player->SetVolume(0.35f);
    music->AddComponent<Playlist>()->_audioClips = GameSounds::MusicTracks();

    GameObject::Create("Settings")->AddComponent<Settings>()->_optionsPanel = page;
}

void BuildProps() {
    const float xs[] = {-3, 0, 3};
    size_t i = 0;
    for (const std::string& name : Props::Names()) {
        GameObject* original = Props::Template(name);
        GameObject* prop = Instantiate(*original, {xs[i++], 1.2f, 0}, 0);
        prop->SetName(name);
    }
    // The first human, placed at start-up; blood stains the scenery and the props.
    GameObject::Create("Startup Spawn")->AddComponent<StartupSpawn>()->HumanTemplate = HumanTemplate::SetUpPlayScene();
}

}  // namespace

void PlayScene::Build(Scene& scene) {
    GameSounds::Generate();
    BuildWorld();
    BuildCamera();
    OptionsPanel* page = PlaySceneUi::Build();
    BuildServices(page);
    BuildProps();
    AddToolBar(scene);
}

}  // namespace Korvane
