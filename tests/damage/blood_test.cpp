// Blood and stains: drops that stain what carries a Splatter, the 2000-stain limit, stains keeping their size on
// scaled objects, the outline mask, stains from bumping objects, and the stretch of drops along their speed.
#include "content/art/art.h"
#include "content/blood/blood_templates.h"
#include "content/human/human_template.h"
#include "creatures/human.h"
#include "damage/blood.h"
#include "damage/janitor.h"
#include "damage/scale_by_velocity.h"
#include "damage/spawn_on_collision.h"
#include "damage/splatter.h"
#include "persistence/options_panel.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/render_device.h"
#include "platform/render/render_target.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_mask.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/component.h"
#include "platform/scene/templates.h"
#include "platform/scene/time.h"
#include "support/scene_fixture.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

using namespace engine;
using namespace Korvane;
using Korvane::testing::SceneFixture;

namespace {

// Follows blood from the drop to the stain: emitters and a gib are run against boxes, and stains
// are counted as children tagged "Splat" of the object that carries the Splatter. Other tests call
// AddSplat directly to check a stain's size, place and mask, and the limit kept by
// Splatter::SplatsTotal, a queue shared by all splatters with the oldest stain at its front.
// Because that queue is static, the limit test resets it before and after. Further tests cover the
// components that stretch or turn an object by its body's speed, and the last one compares
// rendered pictures from before and after staining.
int StainsOn(GameObject& go) {
    int n = 0;
    for (Transform* c : go.transform().children()) n += c->gameObject().CompareTag("Splat") ? 1 : 0;
    return n;
}

// Returns the same template each time, so a stain's scale can be compared with that of the
// template it came from.
GameObject* Stain() { return BloodTemplates::Splats().front(); }

}  // namespace

TEST(Blood, DropsStainOnlyObjectsThatCarryASplatterThemselves) {
    struct Case { float chance; bool onChild; bool stains; };
    // Chances of 0 and 100 take luck out of the result. In the third case the Splatter sits on a
    // child of the floor, and drops that hit the floor must not look for it there.
    for (auto [chance, onChild, stains] : {Case{100, false, true}, {0, false, false}, {100, true, false}}) {
        SceneFixture s;
        OptionsPanel::StainFromPerDropChance = chance;
        GameObject* floor = s.AddBox("Floor", {0, -0.5f}, {10, 1}, BodyType::Static);
        GameObject* holder = floor;
        if (onChild) holder = GameObject::Create("Decor", &floor->transform());
        holder->AddComponent<Splatter>();
        GameObject* emitter = Instantiate(*BloodTemplates::PopBlood(), {0, 1, 0}, 0);
        ASSERT_NE(emitter->GetComponent<Blood>(), nullptr);
        // Long enough for drops released at y = 1 to reach the floor's top at y = 0.
        s.Frames(90);
        EXPECT_EQ(StainsOn(*holder) > 0, stains) << "chance " << chance << (onChild ? ", splatter on a child" : "");
    }
}

TEST(Blood, DropsBornInsideTheGroundLandOnItAndNeverFallThrough) {
    for (float depth : {0.0f, 0.01f, 0.05f}) {
        SceneFixture s;
        OptionsPanel::StainFromPerDropChance = 100;
        GameObject* floor = s.AddBox("Floor", {0, -0.5f}, {10, 1}, BodyType::Static);   // its top at y = 0
        floor->AddComponent<Splatter>();
        // A spray where something struck the ground: at its surface or a little way into it.
        GameObject* spray = Instantiate(*BloodTemplates::PopBlood(), {0, -depth, 0}, 0);
        ParticleEmitter* drops = spray->GetComponent<ParticleEmitter>();
        // Starts at 0, the ground's surface, so drops above ground never change it.
        float lowest = 0;
        // Positions are looked at after every frame, since a drop that fell through could be gone
        // again by the end.
        for (int i = 0; i < 90; ++i) {
            s.Frames();
            for (const Particle& p : drops->particles()) lowest = std::min(lowest, p.position.y);
        }
        EXPECT_GT(StainsOn(*floor), 3) << "drops born " << depth << " deep stain the ground";
        // The bound moves with the depth of birth: drops born 0.05 deep may reach just above
        // -0.15, far short of the floor's underside at -1.
        EXPECT_GT(lowest, -depth - 0.1f) << "and none falls through it, born " << depth << " deep";
    }
}

TEST(Blood, StopsWhenItsBodyPartRunsDry) {
    SceneFixture s;
    GameObject* emitter = Instantiate(*BloodTemplates::BleedingEmitter(), {0, 1, 0}, 0);
    s.Frames(10);
    ParticleEmitter* particles = emitter->GetComponent<ParticleEmitter>();
    EXPECT_GT(particles->particleCount(), 0);
    emitter->GetComponent<Blood>()->StopParticleSystem();
    // Drops already in the air may live out their time; only new ones are ruled out, so the count
    // has to run down to zero.
    s.Frames(120);
    EXPECT_EQ(particles->particleCount(), 0) << "no new drops once stopped";
}

TEST(Splatter, TheTwoThousandAndFirstStainFadesTheOldest) {
    SceneFixture s;
    // Stains left by earlier tests would count towards the limit. The reset comes before the
    // Splatter is added, since adding one sets the queue up again, as the check below confirms.
    Splatter::SplatsTotal.reset();
    GameObject* wall = s.AddBox("Wall", {0, 0}, {4, 4}, BodyType::Static);
    auto* splatter = wall->AddComponent<Splatter>();
    ASSERT_NE(Splatter::SplatsTotal, nullptr);
    for (int i = 0; i < 2000; ++i) splatter->AddSplat(Stain(), {0, 0});
    // Held as a Ref and not as a plain pointer, because it is tested after the stain is destroyed
    // and must then read as empty.
    Ref<GameObject> oldest = Splatter::SplatsTotal->front();
    EXPECT_EQ(Splatter::SplatsTotal->size(), 2000u);
    EXPECT_GT(oldest->GetComponent<FadeAndDestroy>()->delayTimer(), 1) << "within the limit stains wait their delay";

    // The oldest entry leaves the queue at once, so the size stays at 2000, while its object lives
    // on until it has faded.
    splatter->AddSplat(Stain(), {0, 0});
    EXPECT_EQ(Splatter::SplatsTotal->size(), 2000u);
    FadeAndDestroy* fade = oldest->GetComponent<FadeAndDestroy>();
    EXPECT_TRUE(fade->removesAutomatically());
    EXPECT_FLOAT_EQ(fade->delayTimer(), 0);
    EXPECT_FLOAT_EQ(fade->durationTimer(), 0.5f) << "the oldest fades out over half a second";
    // These frames have to outlast the half second of fading.
    s.Frames(36);
    EXPECT_FALSE(oldest) << "removed";

    // The next oldest was removed some other way: its dead entry is simply dropped.
    Destroy(Splatter::SplatsTotal->front().get());
    // Lets the removal take effect, so the front entry is dead before the next stain arrives.
    s.Frames();
    splatter->AddSplat(Stain(), {0, 0});
    EXPECT_EQ(Splatter::SplatsTotal->size(), 2000u);
    // Before the call there were 1999 live stains and one dead entry. Swapping the dead one for
    // the new stain gives 2000 live; pushing out a live one as well would give fewer.
    EXPECT_EQ(Splatter::LiveSplats(), 2000) << "the dead head entry made room; nothing live was forced out";
    // Leaves no entries of this scene behind for later tests.
    Splatter::SplatsTotal.reset();
}

TEST(Splatter, StainsKeepTheirWorldSizeAndStayInsideTheOutline) {
    SceneFixture s;
    GameObject* crate = s.AddBox("Crate", {0, 0}, {1, 1}, BodyType::Static);
    crate->AddComponent<SpriteRenderer>()->sprite = Sprite::Square();
    crate->transform().SetLocalScale({2, 2, 1});
    auto* splatter = crate->AddComponent<Splatter>();
    Vector3 templateScale = Stain()->transform().localScale();
    splatter->AddSplat(Stain(), {0.3f, 0.2f});
    // New stains go to the back of the queue, so this is the one just added.
    GameObject* stain = Splatter::SplatsTotal->back().get();
    EXPECT_EQ(stain->transform().parent(), &crate->transform());
    // The stain is a child of a crate at scale 2, so its local scale is halved: half the
    // template's scale times 2 is the template's own size in the world.
    EXPECT_FLOAT_EQ(stain->transform().localScale().x, templateScale.x / 2);
    EXPECT_FLOAT_EQ(stain->transform().localScale().y, templateScale.y / 2);
    EXPECT_FLOAT_EQ(stain->transform().localScale().z, 0);
    // The point passed to AddSplat is a world position. Taken as a local one, 0.3 would end up at
    // 0.6 on this crate.
    EXPECT_NEAR(stain->transform().position().x, 0.3f, 1e-5f);
    EXPECT_NEAR(stain->transform().position().z, -5, 1e-5f) << "stains sit in front";
    EXPECT_EQ(stain->GetComponent<SpriteRenderer>()->maskInteraction, SpriteMaskInteraction::VisibleInsideMask);
    EXPECT_TRUE(stain->CompareTag("Splat"));
}

TEST(Splatter, MaskComesFromTheDrawingOrASquare) {
    // A custom scale of all zeros means none is set, and the mask gets (1, 1, 1). Any non-zero
    // part makes it count, so (0, 0, 1) is taken as it stands even with x and y at 0.
    struct Case { bool sprite; Vector3 custom; Vector3 expected; };
    for (auto [sprite, custom, expected] :
         {Case{true, {0, 0, 0}, {1, 1, 1}}, {false, {0, 0, 0}, {1, 1, 1}}, {true, {0, 0, 1}, {0, 0, 1}}}) {
        SceneFixture s;
        GameObject* go = GameObject::Create("Thing");
        GameObject* drawing = GameObject::Create("Drawing", &go->transform());
        SpritePtr picture = BloodTemplates::Splats().back()->GetComponent<SpriteRenderer>()->sprite;
        if (sprite) drawing->AddComponent<SpriteRenderer>()->sprite = picture;
        // The object is switched off while the component is added, so that the mask is built on
        // activation, after _customScale has been filled in.
        go->SetActive(false);
        auto* splatter = go->AddComponent<Splatter>();
        splatter->_customScale = custom;
        go->SetActive(true);
        SpriteMask* mask = splatter->_spriteMask.get();
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(mask->gameObject().name(), "Mask");
        // The mask hangs under the object that holds the drawing, here a child, and falls back to
        // the Splatter's own object when there is no drawing.
        EXPECT_EQ(mask->transform().parent(), sprite ? &drawing->transform() : &go->transform());
        EXPECT_EQ(mask->sprite(), sprite ? picture : Sprite::Square());
        EXPECT_EQ(mask->transform().localScale(), expected);
    }
}

TEST(SpawnOnCollision, BumpingStainsTheFirstSplatterBelowTheOther) {
    SceneFixture s;
    GameObject* floor = s.AddBox("Floor", {0, -0.5f}, {10, 1}, BodyType::Static);
    // The floor itself carries no Splatter. Unlike falling drops, a bumping object also searches
    // the children of what it hits.
    GameObject* decor = GameObject::Create("Decor", &floor->transform());
    decor->AddComponent<Splatter>();
    GameObject* gib = Instantiate(*BloodTemplates::Gibs().front(), {0, 0.5f, 0}, 0);
    ASSERT_NE(gib->GetComponent<SpawnOnCollision>(), nullptr);
    s.Frames(40);
    EXPECT_GT(StainsOn(*decor), 0) << "a Splatter on a child of what was bumped counts";
}

TEST(ScaleByVelocity, StretchesAlongItsSpeedAndSettlesBackAtRest) {
    SceneFixture s;
    Physics::SetGravity({0, 0});
    GameObject* drop = s.AddBall("Drop", {0, 0}, 0.1f);
    auto* stretch = drop->AddComponent<ScaleByVelocity>();
    stretch->rigidbody = drop->GetComponent<RigidBody>();
    s.Frames();
    drop->GetComponent<RigidBody>()->SetVelocity({0, 3});
    s.Frames();
    Vector3 scale = drop->transform().localScale();
    // The stretch is 1 + 3 × 1 = 4 along the default axis.
    EXPECT_NEAR(scale.y, 4, 1e-4f) << "bias 1 + 3 x strength 1";
    // The other side shrinks as the first one grows: the start scale (1, 1, 0) has length 1.414,
    // and 1.414 / 4 is about 0.354.
    EXPECT_NEAR(scale.x, std::sqrt(2.0f) / 4, 1e-4f) << "|startScale| / stretch";
    // The body still flies straight up, yet x now takes the stretch of 4: the axis names a side of
    // the object and not the direction of flight.
    stretch->axis = ScaleByVelocity::Axis::X;
    s.Frames();
    EXPECT_NEAR(drop->transform().localScale().x, 4, 1e-4f);

    drop->GetComponent<RigidBody>()->SetVelocity({0, 0});
    // The return to rest is damped over several frames, not set at once, hence the wait and the
    // looser tolerance.
    s.Frames(30);
    EXPECT_NEAR(drop->transform().localScale().x, 1, 1e-3f);
    EXPECT_NEAR(drop->transform().localScale().y, 1, 1e-3f);
    EXPECT_NEAR(drop->transform().localScale().z, 0, 1e-3f);
}

TEST(ScaleByVelocity, SmoothDampStopsAtTheTarget) {
    // Carries the speed of the change from one call to the next, so the same variable has to be
    // passed throughout.
    Vector3 velocity;
    Vector3 next = ScaleByVelocity::SmoothDamp({2, 2, 1}, {1, 1, 0}, velocity, 0.1f, 0.02f);
    EXPECT_LT(next.x, 2);
    EXPECT_GT(next.x, 1);
    // 200 steps of 0.02 make 4 s, forty times the smoothing time of 0.1, so the value must have
    // settled on the target.
    for (int i = 0; i < 200; ++i) next = ScaleByVelocity::SmoothDamp(next, {1, 1, 0}, velocity, 0.1f, 0.02f);
    EXPECT_NEAR(next.x, 1, 1e-4f);
}

TEST(LookAlongVelocity, PointsAlongTheFlightAndForceRotationIdentityUndoesTheParent) {
    SceneFixture s;
    Physics::SetGravity({0, 0});
    GameObject* drop = s.AddBall("Drop", {0, 0}, 0.1f);
    auto* look = drop->AddComponent<LookAlongVelocity>();
    look->rigidbody = drop->GetComponent<RigidBody>();
    drop->GetComponent<RigidBody>()->SetVelocity({2, 0});
    s.Frames(2);
    // The object's up side points along the flight: moving right is a heading of 0 degrees, less
    // 90 gives -90.
    EXPECT_NEAR(Mathf::DeltaAngle(drop->transform().rotation(), -90), 0, 1e-3f) << "moving right: -90";

    GameObject* parent = GameObject::Create("Parent");
    parent->transform().SetRotation(40);
    GameObject* label = GameObject::Create("Label", &parent->transform());
    label->AddComponent<ForceRotationIdentity>();
    s.Frames();
    // A world rotation of 0 under a parent turned by 40 means the label has turned itself by -40.
    EXPECT_NEAR(Mathf::DeltaAngle(label->transform().rotation(), 0), 0, 1e-3f);
}

TEST(Splatter, TiledScenerysMaskCoversItsWholeDrawing) {
    SceneFixture s;
    GameObject* ground = s.AddBox("Ground", {0, -2}, {62, 4}, BodyType::Static);
    auto* drawing = ground->AddComponent<SpriteRenderer>();
    drawing->sprite = Sprite::Square();
    drawing->drawMode = SpriteDrawMode::Tiled;
    // The size is set before the ground is made stainable, because the mask takes its measure from
    // it.
    drawing->SetSize({62, 4});
    HumanTemplate::MakeStainable(*ground);
    // The repeated call is deliberate: it must find the Splatter already there and not add a
    // second one with its own mask.
    HumanTemplate::MakeStainable(*ground);
    ASSERT_EQ(ground->GetComponents<Splatter>().size(), 1u) << "made stainable once";
    SpriteMask* mask = ground->GetComponent<Splatter>()->_spriteMask.get();
    ASSERT_NE(mask, nullptr);
    Vector2 native = Sprite::Square()->size();
    // The mask uses the plain square, so its scale is the drawn size divided by the square's own
    // size; scale times own size gives 62 again.
    EXPECT_FLOAT_EQ(mask->transform().localScale().x, 62 / native.x);
    EXPECT_FLOAT_EQ(mask->transform().localScale().y, 4 / native.y);
    Bounds2 box = mask->bounds();
    EXPECT_NEAR(box.size().x, 62, 0.01f) << "the stains may reach every part of the floor, and no further";
}

namespace {

// Where a stain changed the picture: the pixels that differ between two frames, as world points.
struct Changed {
    std::vector<Vector2> points;
    // Starts inside out, so the first point encapsulated sets both corners. With no points it
    // stays inverted, which is why callers check that points is not empty before they read it.
    Bounds2 box{{1e9f, 1e9f}, {-1e9f, -1e9f}};
};

// Compares two pictures pixel by pixel and keeps the changes inside the given window, so that two
// stains can be measured apart. Both images must have the same size, as the loops run over the
// second and read the first at the same place.
Changed Difference(const Image& before, const Image& after, const engine::Camera& camera, Bounds2 near) {
    Changed out;
    for (int y = 0; y < after.height; ++y)
        for (int x = 0; x < after.width; ++x) {
            const uint8_t *a = before.at(x, y), *b = after.at(x, y);
            // Small differences are ignored: channels off by 4, 4 and 4 add up to 12 and are
            // skipped, while 5, 4 and 4 count as a change. Alpha is left out.
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) <= 12) continue;
            // Pixel centres, with the picture's top row first.
            Vector3 w = camera.ScreenToWorldPoint({x + 0.5f, static_cast<float>(after.height - y) - 0.5f, 10});
            Vector2 p{w.x, w.y};
            if (!near.Contains(p)) continue;
            out.points.push_back(p);
            out.box.Encapsulate(p);
        }
    return out;
}

}  // namespace

// Drawn as the game draws them, at the pixel size of the play view at 1280 × 720: a stain on the ground and one on a
// human's head show, big enough to read, and only inside the outline of what they stain.
TEST(Splatter, StainsShowOnTheGroundAndOnABodyInsideTheirOutlines) {
    std::string error;
    // Declared before the scene so that it outlives it: locals are destroyed in reverse order, and
    // the scene's objects go while the device still exists.
    std::unique_ptr<RenderDevice> device = RenderDevice::CreateHeadless(320, 180, &error);
    ASSERT_NE(device, nullptr) << error;
    SceneFixture s;
    // The ground as the play scene lays it: a tiled picture with its top at y = 0, stainable.
    GameObject* ground = s.AddBox("Ground", {0, -1}, {20, 2}, BodyType::Static);
    auto* soil = ground->AddComponent<SpriteRenderer>();
    soil->sprite = Art::Ground(2);
    soil->drawMode = SpriteDrawMode::Tiled;
    soil->SetSize({20, 2});
    HumanTemplate::MakeStainable(*ground);
    Human* human = Instantiate(*HumanTemplate::Register(), {0, 0, 0}, 0)->GetComponent<Human>();
    GameObject* head = human->Head.get();
    ASSERT_NE(head, nullptr);

    // 1280 × 720 pixels over 14 units of height, as the play view: 320 × 180 of them around the figure.
    constexpr float kPixelsPerUnit = 720.0f / 14;
    GameObject* eye = GameObject::Create("Eye");
    // The distance of 10 to the plane z = 0 matches the depth that Difference passes to
    // ScreenToWorldPoint. Stains sit at z = -5, between the camera and what they cover.
    eye->transform().SetPosition({0, 0.9f, -10});
    auto* camera = eye->AddComponent<engine::Camera>();
    // This is half the visible height in world units: 90 pixels at about 51.4 per unit give 1.75,
    // so the 180 rows span 3.5 units.
    camera->orthographicSize = 90 / kPixelsPerUnit;
    camera->backgroundColor = {0.5f, 0.7f, 0.9f, 1};
    camera->targetTexture = RenderTarget::Create(320, 180);
    // The checks inside are EXPECT because an ASSERT returns without a value, which a lambda that
    // returns an Image cannot do.
    auto draw = [&] {
        Image img;
        EXPECT_TRUE(camera->Render());
        EXPECT_TRUE(camera->targetTexture->ReadPixels(img, &error)) << error;
        return img;
    };
    // No frame is stepped between the two pictures, so the figure does not move and only the
    // stains can differ.
    Image before = draw();

    // The ground point lies just 0.05 under the surface, so a stain without a mask would spill
    // over the edge into the sky.
    const Vector2 onGround{-1.5f, -0.05f}, onHead = Vector2(head->transform().position());
    ground->GetComponent<Splatter>()->AddSplat(Stain(), onGround);
    head->GetComponent<Splatter>()->AddSplat(Stain(), onHead);
    Image after = draw();

    Changed groundStain = Difference(before, after, *camera, {onGround - Vector2{1, 1}, onGround + Vector2{1, 1}});
    const float pixel = 1 / kPixelsPerUnit;
    ASSERT_FALSE(groundStain.points.empty()) << "the stain on the ground shows";
    // 16 pixels are about 0.31 units at this scale.
    EXPECT_GE(groundStain.box.size().x, 16 * pixel) << "and is big enough to read";
    // The ground's top is at y = 0; one and a half pixels, about 0.03 units, allow for the edge
    // falling within a pixel.
    EXPECT_LE(groundStain.box.max.y, 1.5f * pixel) << "no stain over the sky above the ground";

    Bounds2 headBox = head->GetComponentInChildren<SpriteRenderer>()->bounds();
    Changed headStain = Difference(before, after, *camera, {onHead - Vector2{1, 1}, onHead + Vector2{1, 1}});
    ASSERT_FALSE(headStain.points.empty()) << "the stain on the head shows";
    EXPECT_GE(headStain.box.size().x, headBox.size().x * 0.6f) << "over much of the head";
    // Each changed pixel is checked against the head's bounds, with one pixel of slack on every
    // side for edges that cut through a pixel.
    for (Vector2 p : headStain.points)
        ASSERT_TRUE(p.x >= headBox.min.x - pixel && p.x <= headBox.max.x + pixel && p.y >= headBox.min.y - pixel &&
                    p.y <= headBox.max.y + pixel)
            << "a stained pixel outside the head at (" << p.x << ", " << p.y << ")";
}
