#pragma once
// The game's pictures, painted in code at first use and packed into the shared atlas: body shapes (rounded boxes,
// capsules, circles, polygons) with anti-aliased edges, an outline and soft shading; wood-grain planks; blood
// splats; and the tool bar's icons. Every call with the same arguments returns the same sprite (they are cached),
// so templates can ask for their art freely. Sizes are in world units at 100 pixels per unit; every sprite's pivot
// is its centre.
//
// Shapes are painted light grey to white so a sprite renderer's colour tints them (clothes, skin); splats are
// painted in blood red, planks in wood brown.
#include "platform/render/image.h"
#include "platform/render/sprite.h"
#include "platform/scene/math.h"
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
class Transform;
}

namespace Korvane::Art {

// How a shape is painted.
struct Look {
    engine::Color fill = engine::Color::white();
    engine::Color outline = {0.12f, 0.12f, 0.14f, 1};
    float outlineWidth = 0.015f;   // world units, drawn inside the edge; 0: none
    float shading = 0.35f;         // 0 flat .. 1 strong: lit from the upper left, darker toward the lower right
    bool operator==(const Look&) const = default;
};

engine::SpritePtr RoundedBox(engine::Vector2 size, float cornerRadius, const Look& look = {});
// A box with round ends along its longer side (a limb).
engine::SpritePtr Capsule(engine::Vector2 size, const Look& look = {});
engine::SpritePtr Circle(float diameter, const Look& look = {});
// Any simple outline (convex or not), in world units about the sprite's pivot.
engine::SpritePtr Polygon(const std::vector<engine::Vector2>& points, const Look& look = {});

// One tile of plank wood, `thickness` units high and two units long, grain running along it; its left and right
// edges meet seamlessly, so a plank drawn tiled to any length shows one continuous board.
engine::SpritePtr Plank(float thickness = 0.25f);

// Blood stains: kSplatVariants irregular splats with droplets, about `size` units across. `variant` wraps.
constexpr int kSplatVariants = 6;
engine::SpritePtr Splat(int variant, float size = 0.6f);
std::vector<engine::SpritePtr> Splats(float size = 0.6f);

// The tool bar's icons by name (case, spaces and underscores do not matter: "Clean Blood" = "CleanBlood"):
// Spawn, Camera, Grab, Clean Blood, Clean Garbage, Clean, Restart, Build, Rope, Move, Delete, Edit, Control,
// Medkit, Blueprints, Options, Suggestions, Consent. White pictograms with a dark rim and a soft shadow, 128 pixels
// square, readable from 32 pixels up on light and dark buttons. Null (and a log line) for an unknown name.
engine::SpritePtr Icon(std::string_view name);
const std::vector<std::string>& IconNames();
constexpr int kIconPixels = 128;

// ---- scenery ----

// The world behind the play area, far to near: a sky fading to a warm horizon, a soft sun, clouds, hazy blue
// mountains and near green hills with trees. The land layers repeat seamlessly sideways.
struct Backdrop {
    engine::SpritePtr sky, sun, mountains, hills;   // land sprites have their pivot at the middle of their foot
    std::vector<engine::SpritePtr> clouds;
    // The sky's colour at its top and at the horizon: a camera clearing to skyTop shows no edge above the sky.
    engine::Color skyTop, horizon;
};
const Backdrop& BackdropArt();
// Places the backdrop as objects named "Backdrop" > "Sky", "Sun", "Cloud"…, "Mountains", "Hills", behind everything
// (sorting orders -1000 to -996 in "Default"), covering `area` (world units; the sky fills it, the land runs twice
// its width) with the land's foot just under `groundY`. Sun, clouds and land drift with the main camera by part of
// its movement (parallax), so the view keeps its depth while panning.
engine::GameObject* BuildBackdrop(engine::Bounds2 area, float groundY = 0, engine::Transform* parent = nullptr);

// One tile of ground, 8 units wide and `depth` units deep (at most 16): sunlit grass hanging in tufts over soil that
// darkens downward, with stones. Seamless sideways; draw it tiled to the ground's width and exactly `depth` high, so
// the grass shows once, along the top.
engine::SpritePtr Ground(float depth = 4);
// Stone blocks in offset courses, two units square, seamless both ways: walls drawn tiled.
engine::SpritePtr StoneWall();
// The rock of the cliffs that close the world at its two ends: beds of weathered, cracked stone, 8 units square,
// seamless both ways.
engine::SpritePtr Cliff();
// The bank of cloud that roofs the world: billows hanging from its belly line, thinning upward into the sky; 8 units
// wide and 6 high, seamless sideways, its pivot on the belly line.
engine::SpritePtr CloudBank();

// ---- props ----

// Loose things to throw about, `size` units (at most 5) at 200 pixels per unit, in the shared atlas: a wooden crate
// with a braced frame, a six-panel beach ball, a blue steel drum with hoops and a hazard label. Painted in their own
// colours (a sprite colour of white shows them as they are). Bad sizes fall back to the usual one.
engine::SpritePtr Crate(engine::Vector2 size = {1, 1});
engine::SpritePtr Ball(float diameter = 0.92f);
engine::SpritePtr Barrel(engine::Vector2 size = {0.7f, 0.98f});

// ---- weapons ----

// The hand-held weapons side-on, pointing right, at 300 pixels per unit, each painted in its own frame (see
// content/weapons/weapon_shapes.h) with the sprite's pivot on the grip: "Knife", "Machete", "Sword", "Axe", "Bat",
// "Spear", "Pistol", "Revolver", "Shotgun", "Rifle", "SniperRifle", "MachineGun", and the parts that move when a
// gun fires, drawn in the same frame: "Pistol Slide", "Shotgun Pump", "SniperRifle Bolt". Null (and a log line) for
// an unknown name.
engine::SpritePtr Weapon(std::string_view name);
const std::vector<std::string>& WeaponNames();
// A spent brass case, or a shotgun's red hull.
engine::SpritePtr Casing(bool shotgun);
// A bullet's bright streak, its head on the pivot and its tail trailing left.
engine::SpritePtr Tracer();

// The pictures themselves, for tools and tests (not cached, not packed).
engine::Image PaintWeapon(std::string_view name);   // empty for an unknown name
engine::Image PaintCasing(bool shotgun, int widthPixels, int heightPixels);
engine::Image PaintIcon(std::string_view name);       // empty for an unknown name
engine::Image PaintSplat(int variant, int pixels);
engine::Image PaintPlank(int lengthPixels, int thicknessPixels);
engine::Image PaintGround(int widthPixels, int depthPixels);
engine::Image PaintStone(int pixels);
engine::Image PaintCliff(int pixels);
// `belly`, if given, gets the row of the belly line.
engine::Image PaintCloudBank(int widthPixels, int heightPixels, float* belly = nullptr);
engine::Image PaintCrate(int widthPixels, int heightPixels);
engine::Image PaintBall(int widthPixels, int heightPixels);
engine::Image PaintBarrel(int widthPixels, int heightPixels);

}  // namespace Korvane::Art
