#pragma once
// Where things are on each hand-held weapon, in world units in the weapon's own frame: pointing right (+x), up is
// +y, the origin at the grip of the hand that holds it (so turning the weapon about its origin leaves the hand
// where it is). The drawings and the templates both read these, so a grip drawn is a grip held and a muzzle
// drawn is where the bullets come from.
#include "platform/scene/math.h"
#include <string_view>

namespace Korvane {

struct WeaponShape {
    struct Box {
        engine::Vector2 center, size;
    };
    const char* name;
    engine::Bounds2 bounds;        // the drawing's extent
    engine::Vector2 frontGrip;     // where the other hand holds a two-handed weapon
    engine::Vector2 muzzle;        // firearms: where projectiles leave
    engine::Vector2 shellPort;     // firearms: where empty shells come out
    Box colliders[2];              // the first is the striking part (a blade's edge, a gun's barrel and body)
    int colliderCount;
    // A pointed weapon's head, the part that cuts, collides before the boxes; its first box then runs the weapon's
    // whole length to just past the head's tip, so the point is the box's +x end: that end sticks into what it
    // strikes head-on, and the weapon can slide in along its whole length. No corners for the others.
    engine::Vector2 head[5] = {};
    int headCount = 0;
};

// clang-format off
inline constexpr WeaponShape kWeaponShapes[] = {
    {"Knife",       {{-0.075f, -0.03f}, {0.285f, 0.035f}}, {},               {},               {},
     {{{0.165f, 0.004f}, {0.23f, 0.04f}}, {{-0.01f, 0}, {0.13f, 0.036f}}}, 2},
    {"Machete",     {{-0.085f, -0.045f}, {0.63f, 0.05f}},  {},               {},               {},
     {{{0.34f, 0.004f}, {0.56f, 0.07f}}, {{-0.005f, 0}, {0.15f, 0.04f}}}, 2},
    {"Sword",       {{-0.16f, -0.07f}, {1.01f, 0.07f}},    {-0.09f, 0},      {},               {},
     {{{0.56f, 0}, {0.88f, 0.05f}}, {{-0.03f, 0}, {0.26f, 0.04f}}}, 2},
    {"Axe",         {{-0.22f, -0.14f}, {0.64f, 0.07f}},    {},               {},               {},
     {{{0.545f, -0.04f}, {0.17f, 0.19f}}, {{0.16f, 0}, {0.74f, 0.045f}}}, 2},
    {"Bat",         {{-0.13f, -0.065f}, {0.76f, 0.065f}},  {},               {},               {},
     {{{0.45f, 0}, {0.6f, 0.12f}}, {{-0.01f, 0}, {0.3f, 0.055f}}}, 2},
    {"Spear",       {{-0.57f, -0.045f}, {1.13f, 0.045f}},  {},               {},               {},
     {{{0.28f, 0}, {1.7f, 0.035f}}}, 1,
     {{0.88f, -0.012f}, {0.93f, -0.04f}, {1.11f, 0}, {0.93f, 0.04f}, {0.88f, 0.012f}}, 5},
    {"Pistol",      {{-0.07f, -0.1f}, {0.18f, 0.08f}},     {},               {0.18f, 0.045f},  {0.05f, 0.075f},
     {{{0.055f, 0.035f}, {0.23f, 0.07f}}, {{-0.018f, -0.04f}, {0.05f, 0.1f}}}, 2},
    {"Revolver",    {{-0.075f, -0.1f}, {0.31f, 0.085f}},   {},               {0.31f, 0.048f},  {0.07f, 0.08f},
     {{{0.13f, 0.045f}, {0.34f, 0.07f}}, {{-0.02f, -0.04f}, {0.05f, 0.1f}}}, 2},
    {"Shotgun",     {{-0.47f, -0.085f}, {0.77f, 0.09f}},   {0.38f, 0.02f},   {0.77f, 0.05f},   {0.08f, 0.075f},
     {{{0.33f, 0.035f}, {0.86f, 0.07f}}, {{-0.25f, 0}, {0.42f, 0.09f}}}, 2},
    {"Rifle",       {{-0.44f, -0.2f}, {0.64f, 0.12f}},     {0.3f, 0.03f},    {0.64f, 0.05f},   {0.08f, 0.085f},
     {{{0.18f, 0.04f}, {0.9f, 0.09f}}, {{-0.26f, 0.02f}, {0.36f, 0.09f}}}, 2},
    {"SniperRifle", {{-0.52f, -0.1f}, {0.97f, 0.16f}},     {0.36f, 0.02f},   {0.97f, 0.05f},   {0.1f, 0.08f},
     {{{0.42f, 0.04f}, {1.1f, 0.07f}}, {{-0.28f, 0.01f}, {0.46f, 0.09f}}}, 2},
    {"MachineGun",  {{-0.47f, -0.18f}, {0.87f, 0.15f}},    {0.4f, 0.02f},    {0.87f, 0.05f},   {0.12f, 0.1f},
     {{{0.36f, 0.045f}, {0.96f, 0.11f}}, {{-0.26f, 0.01f}, {0.4f, 0.1f}}}, 2},
};
// clang-format on

// The shape of the weapon of that name, or null.
inline const WeaponShape* FindWeaponShape(std::string_view name) {
    for (const WeaponShape& s : kWeaponShapes)
        if (name == s.name) return &s;
    return nullptr;
}

}  // namespace Korvane
