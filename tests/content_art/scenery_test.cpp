/*
 * Checks the scenery by reading sprites back from their atlas pages and measuring them, and the
 * assembled backdrop by running frames in a live scene. Tiling is judged statistically: the jump
 * across the seam is held against the larger jumps already present inside the same picture. The
 * backdrop test depends on order, as it makes a scene active, builds the layers, adds a camera,
 * and compares positions between two frames before taking the scene down again.
 */
#include "content/art/art.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <vector>

using namespace engine;
namespace Art = Korvane::Art;

namespace {
Image Pixels(const SpritePtr& s) {
    Rect r = s->rect();
    Image out;
    EXPECT_TRUE(s->texture()->ReadPixels(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
                                         static_cast<int>(r.height), out));
    return out;
}

// Mean difference between two columns of premultiplied colour (what the eye sees over the sky), over all rows.
double ColumnStep(const Image& img, int a, int b) {
    double sum = 0;
    for (int y = 0; y < img.height; ++y) {
        const uint8_t *p = img.at(a, y), *q = img.at(b, y);
        // Multiplying by alpha makes the hidden colour of clear pixels irrelevant: two fully clear
        // pixels differ by 0 whatever their colour, while opaque black against clear differs by
        // 255 through the alpha term below.
        for (int k = 0; k < 3; ++k) sum += std::fabs(p[k] * p[3] - q[k] * q[3]) / 255.0;
        sum += std::fabs(p[3] - q[3]);
    }
    return sum / img.height;
}

// A picture that repeats sideways: the jump from its last column back to its first is no bigger than the bigger
// steps between neighbouring columns inside it (block joints and tree edges included).
// `share`: how far up the sorted steps "bigger" starts; pictures with few, sharp joints (stone) need more of them.
void ExpectSeamless(const Image& img, const char* what, double share = 0.9) {
    std::vector<double> steps;
    for (int x = 1; x < img.width; ++x) steps.push_back(ColumnStep(img, x - 1, x));
    std::sort(steps.begin(), steps.end());
    // Picks a step by rank, so a few extreme jumps do not set the limit. With 101 columns there
    // are 100 steps, and a share of 0.9 takes index 89, leaving ten larger or equal ones above it.
    // The picture must be at least two columns wide.
    double usual = steps[static_cast<size_t>(static_cast<double>(steps.size() - 1) * share)];
    double seam = ColumnStep(img, img.width - 1, 0);
    // With a usual step of 4 the seam may reach 4 * 1.5 + 2 = 8; the added 2 leaves room in very
    // smooth pictures.
    EXPECT_LE(seam, usual * 1.5 + 2) << what << ": seam " << seam << " vs " << usual;
}

bool Greenish(const uint8_t* p) { return p[1] > p[0] + 20 && p[1] > p[2] + 20; }
// Red must be at least as strong as green here, while Greenish wants green ahead of red, so no
// pixel can count as both.
bool Earthy(const uint8_t* p) { return p[0] > p[2] + 15 && p[0] >= p[1]; }
}  // namespace

TEST(Scenery, GroundShowsItsGrassOnceOnTopOfSoilAndRepeatsSideways) {
    for (float depth : {4.0f, 2.0f}) {
        SpritePtr ground = Art::Ground(depth);
        ASSERT_NE(ground, nullptr);
        EXPECT_EQ(Art::Ground(depth), ground) << "cached";
        EXPECT_NEAR(ground->size().y, depth, 0.02f);
        EXPECT_NEAR(ground->size().x, 8, 0.02f);
        Image img = Pixels(ground);
        int grassRows = 0, soilRows = 0;
        for (int y = 0; y < img.height; ++y) {
            int green = 0, earth = 0;
            for (int x = 0; x < img.width; x += 4) {
                ASSERT_EQ(img.at(x, y)[3], 255) << "depth " << depth << ": ground is solid";
                green += Greenish(img.at(x, y));
                earth += Earthy(img.at(x, y));
            }
            // One column in four is sampled, so the counts are held against a quarter of the
            // width: at 1600 pixels that is 400 samples, with more than 360 green for grass or
            // more than 240 earthy for soil. The two shares add up to more than the whole, so a
            // row is never both.
            bool grassy = green > img.width / 4 * 0.9, soily = earth > img.width / 4 * 0.6;
            if (grassy) {
                // Rows are visited from the top down, so any soil counted so far lies above this
                // grassy row.
                EXPECT_EQ(soilRows, 0) << "depth " << depth << ": grass only above the soil, row " << y;
                ++grassRows;
            }
            soilRows += soily;
        }
        EXPECT_GE(grassRows, 8) << "depth " << depth << ": a band of grass along the top";
        EXPECT_LT(grassRows, img.height / 4) << "depth " << depth;
        EXPECT_GT(soilRows, img.height / 2) << "depth " << depth << ": soil below it";
        ExpectSeamless(img, "ground");
    }
    EXPECT_EQ(Art::Ground(std::nanf("")), Art::Ground(4)) << "a bad depth falls back to the usual one";
}

TEST(Scenery, StoneAndLandLayersRepeatSideways) {
    Image stone = Pixels(Art::StoneWall());
    for (int y = 0; y < stone.height; y += 3) ASSERT_EQ(stone.at(5, y)[3], 255);
    ExpectSeamless(stone, "stone", 0.99);   // a joint between blocks falls on the seam
    // The cliffs' rock repeats both ways (up the face as well), solid; the cloud roof repeats sideways, solid along
    // its belly and thinning into the sky at its top.
    Image cliff = Pixels(Art::Cliff());
    for (int y = 0; y < cliff.height; y += 5) ASSERT_EQ(cliff.at(7, y)[3], 255);
    ExpectSeamless(cliff, "cliff", 0.99);
    // Swaps rows and columns, so the sideways seam check can be used again for the repeat from top
    // to bottom.
    Image upright(cliff.height, cliff.width);
    for (int y = 0; y < cliff.height; ++y)
        for (int x = 0; x < cliff.width; ++x) std::copy(cliff.at(x, y), cliff.at(x, y) + 4, upright.at(y, x));
    ExpectSeamless(upright, "cliff, up its face", 0.99);
    Image roof = Pixels(Art::CloudBank());
    ExpectSeamless(roof, "cloud roof");
    // The pivot is measured from the bottom and rows from the top, hence the 1 minus. A pivot of
    // 0.25 in a picture 200 high is row 150, and the check below then looks at row 148, just above
    // the line.
    float pivotRow = (1 - Art::CloudBank()->pivot().y) * static_cast<float>(roof.height);
    EXPECT_EQ(roof.at(roof.width / 2, static_cast<int>(pivotRow) - 2)[3], 255) << "cloud just over its belly line";
    EXPECT_EQ(roof.at(roof.width / 2, 0)[3], 0) << "and none at its top";
    const Art::Backdrop& art = Art::BackdropArt();
    for (auto [what, sprite] : {std::pair{"mountains", art.mountains}, {"hills", art.hills}}) {
        ASSERT_NE(sprite, nullptr) << what;
        Image img = Pixels(sprite);
        ExpectSeamless(img, what);
        // Open sky over the land, solid land at its foot.
        EXPECT_EQ(img.at(img.width / 2, 0)[3], 0) << what;
        EXPECT_EQ(img.at(img.width / 2, img.height - 1)[3], 255) << what;
        EXPECT_NEAR(sprite->pivot().y, 0, 1e-6f) << what << ": placed by its foot";
    }
    EXPECT_EQ(art.clouds.size(), 3u);
    // The sky is lighter toward the horizon.
    Image sky = Pixels(art.sky);
    // Sum of the three channels, 0 to 765, so the 100 asked for below is about 33 a channel.
    auto bright = [&](int y) { return sky.at(2, y)[0] + sky.at(2, y)[1] + sky.at(2, y)[2]; };
    EXPECT_GT(bright(sky.height - 1), bright(0) + 100);
}

TEST(Scenery, TheBackdropStandsBehindEverythingAndCoversTheArea) {
    Scene scene("backdrop");
    Scene::SetActive(&scene);
    Bounds2 area{{-30, -4}, {30, 40}};
    GameObject* root = Art::BuildBackdrop(area, 0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "Backdrop");
    std::vector<SpriteRenderer*> layers;
    root->GetComponentsInChildren(layers);
    ASSERT_GE(layers.size(), 5u);
    bool sawSky = false, sawHills = false;
    for (SpriteRenderer* r : layers) {
        const std::string& name = r->gameObject().name();
        // Lower sorting orders are drawn first, which puts the layers behind sprites of higher
        // order.
        EXPECT_LT(r->sortingOrder, -900) << name << " is behind the game's sprites";
        Bounds2 b = r->bounds();
        if (name == "Sky") {
            sawSky = true;
            EXPECT_LE(b.min.x, area.min.x) << "sky";
            EXPECT_GE(b.max.x, area.max.x) << "sky";
            EXPECT_LE(b.min.y, area.min.y) << "sky";
            EXPECT_GE(b.max.y, area.max.y) << "sky";
        }
        if (name == "Hills" || name == "Mountains") {
            sawHills |= name == "Hills";
            // Land moves relative to the area as the view pans, so it has to reach further than
            // the area itself: for -30 to 30 it must span at least -40 to 40.
            EXPECT_LE(b.min.x, area.min.x - 10) << name << ": room to drift";
            EXPECT_GE(b.max.x, area.max.x + 10) << name;
            // 0 is the ground line that was handed to BuildBackdrop.
            EXPECT_LT(b.min.y, 0) << name << ": its foot is hidden behind the ground";
        }
    }
    EXPECT_TRUE(sawSky);
    EXPECT_TRUE(sawHills);

    // Panning the view: the sky keeps up sideways, far land lags behind, and land never rises off its ground line.
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->transform().SetPosition({0, 4, -10});
    camGo->AddComponent<Camera>();
    auto find = [&](const char* name) { return root->transform().Find(name); };
    // Lets the layers take their places for the starting view first, so the differences below
    // measure only the camera's move and not any initial placing.
    FrameLoop::RunFrame(1.0 / 60);
    Vector3 sky0 = find("Sky")->position(), hills0 = find("Hills")->position();
    // Moves 10 to the right and also 10 up; without the upward part the check that the hills keep
    // their height would prove nothing.
    camGo->transform().SetPosition({10, 14, -10});
    FrameLoop::RunFrame(1.0 / 60);
    Vector3 sky1 = find("Sky")->position(), hills1 = find("Hills")->position();
    EXPECT_NEAR(sky1.x - sky0.x, 10, 1e-3f);
    EXPECT_GT(hills1.x - hills0.x, 0.5f) << "the hills drift with the view";
    EXPECT_LT(hills1.x - hills0.x, 9.5f) << "but slower than it";
    EXPECT_FLOAT_EQ(hills1.y, hills0.y) << "and keep their foot on the ground";
    // The scene is a local variable, so it is emptied and the global active pointer dropped before
    // it goes out of scope; otherwise the pointer would be left on a dead object.
    scene.Clear();
    Scene::SetActive(nullptr);
}

TEST(Scenery, PropsHaveTheirSizeASolidBodyAndAnOutline) {
    struct Case {
        const char* what;
        SpritePtr sprite;
        Vector2 size;
        // Whether the pixel just inside the box corner must be fully clear, as for a round
        // outline, or must show something, as for a square one.
        bool roundCorners;
    };
    const Case cases[] = {{"crate", Art::Crate({1, 1}), {1, 1}, false},
                          {"ball", Art::Ball(0.92f), {0.92f, 0.92f}, true},
                          {"barrel", Art::Barrel({0.7f, 0.98f}), {0.7f, 0.98f}, true}};
    std::vector<std::vector<uint8_t>> seen;
    for (const Case& c : cases) {
        ASSERT_NE(c.sprite, nullptr) << c.what;
        EXPECT_NEAR(c.sprite->size().x, c.size.x, 0.01f) << c.what;
        EXPECT_NEAR(c.sprite->size().y, c.size.y, 0.01f) << c.what;
        Image img = Pixels(c.sprite);
        int w = img.width, h = img.height;
        EXPECT_EQ(img.at(w / 2, h / 2)[3], 255) << c.what << ": solid in the middle";
        // Compares two yes or no answers, so the square crate is checked as strictly as the round
        // shapes. In a picture 200 pixels wide and high the point is (6, 6).
        EXPECT_EQ(img.at(static_cast<int>(w * 0.03f), static_cast<int>(h * 0.03f))[3] == 0, c.roundCorners)
            << c.what << ": its corner";
        // The rim just inside the edge on the middle row is dark.
        const uint8_t* rim = img.at(static_cast<int>(w * 0.02f) + 1, h / 2);
        // The sum of three channels, so on average each is below 67.
        EXPECT_LT(rim[0] + rim[1] + rim[2], 200) << c.what << ": a dark outline";
        for (const auto& other : seen) EXPECT_NE(other, img.rgba) << c.what;
        seen.push_back(img.rgba);
    }
    EXPECT_EQ(Art::Crate({1, 1}), cases[0].sprite) << "cached";
    EXPECT_EQ(Art::Ball(-1), Art::Ball()) << "a bad size falls back to the usual one";
    EXPECT_EQ(Art::Barrel({std::nanf(""), 1}), Art::Barrel());
}
