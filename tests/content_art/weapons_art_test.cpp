// The weapons' pictures: one for each weapon, painted where its frame says, with the grip and the muzzle on the
// drawing, and the casings.
#include "content/art/art.h"
#include "content/weapons/weapon_shapes.h"
#include <gtest/gtest.h>
#include <set>
#include <string_view>
#include <string>

using namespace engine;
namespace Art = Korvane::Art;

namespace {
constexpr float kPpu = 300;
// The alpha of the painted pixel at a point of the weapon's frame.
int AlphaAt(const Image& img, const Korvane::WeaponShape& shape, Vector2 w) {
    int x = static_cast<int>((w.x - shape.bounds.min.x) * kPpu + 2), y = static_cast<int>((shape.bounds.max.y - w.y) * kPpu + 2);
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return -1;
    return img.at(x, y)[3];
}
}  // namespace

TEST(WeaponsArt, EveryWeaponIsPaintedWithItsGripAndMuzzleOnTheDrawing) {
    std::set<size_t> seen;   // a hash of each drawing's pixels
    for (const Korvane::WeaponShape& shape : Korvane::kWeaponShapes) {
        Image img = Art::PaintWeapon(shape.name);
        ASSERT_GT(img.width, 0) << shape.name;
        EXPECT_NEAR(img.width, shape.bounds.size().x * kPpu + 4, 2) << shape.name;
        EXPECT_GT(AlphaAt(img, shape, {0, 0}), 200) << shape.name << ": the hand holds something there";
        if (shape.muzzle.x > 0) {
            // A pistol's muzzle is on its slide, which moves on its own.
            Image barrel = std::string(shape.name) == "Pistol" ? Art::PaintWeapon("Pistol Slide") : img;
            EXPECT_GT(AlphaAt(barrel, shape, shape.muzzle - Vector2{0.01f, 0}), 200) << shape.name << ": the muzzle";
        }
        EXPECT_EQ(img.at(0, 0)[3], 0) << shape.name << ": clear round the drawing";
        const std::string_view pixels(reinterpret_cast<const char*>(img.rgba.data()), img.rgba.size());
        EXPECT_TRUE(seen.insert(std::hash<std::string_view>{}(pixels)).second) << shape.name << " looks like another weapon";
        SpritePtr sprite = Art::Weapon(shape.name);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(Art::Weapon(shape.name), sprite) << "made once";
    }
    for (const char* part : {"Pistol Slide", "Shotgun Pump", "SniperRifle Bolt"}) EXPECT_NE(Art::Weapon(part), nullptr) << part;
    EXPECT_EQ(Art::Weapon("Banana"), nullptr);
    EXPECT_NE(Art::Casing(false), Art::Casing(true));
    EXPECT_NE(Art::Tracer(), nullptr);
}
