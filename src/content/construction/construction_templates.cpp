#include "content/construction/construction_templates.h"
#include "construction/glue.h"
#include "construction/plank.h"
#include "construction/rope_attacher.h"
#include "content/art/construction_art.h"
#include "content/audio/game_sounds.h"
#include "content/spawn_catalogue.h"
#include "content/template_parts.h"
#include "content/tool_bar.h"
#include "damage/impact_listener.h"
#include "damage/splatter.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/line_renderer.h"
#include "platform/render/sprite_mask.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/templates.h"
#include "platform/services/localization.h"

namespace Korvane {

using engine::BoxCollider;
using engine::GameObject;
using engine::RigidBody;
using engine::SpriteRenderer;
using engine::Vector2;
using TemplateParts::Drawing;
using TemplateParts::Registered;
using TemplateParts::Sounds;

namespace {

const engine::TextRow kTexts[] = {
    {"Templates/Plank", "Plank", "Доска"},
    {"Templates/Glue", "Glue", "Клей"},
    {"Templates/StickyPad", "Sticky pad", "Липучка"},
    {"Templates/HangingLamp", "Lamp", "Лампа"},
    {"Templates/HangingSign", "Sign", "Вывеска"},
};

// Construction pieces sort with the props and the humans (by depth, then by age), in front of the scenery.
constexpr int kPieceOrder = 0;

RigidBody* Body(GameObject& go, bool autoMass = true) {
    auto* body = go.AddComponent<RigidBody>();
    body->SetUseAutoMass(autoMass);
    // Smooth between physics steps: the ropes and lines tied to these pieces follow what is drawn.
    body->SetInterpolation(engine::Interpolation::Interpolate);
    return body;
}

GameObject* MakePlank() {
    using K = ConstructionTemplates;
    GameObject* root = engine::Templates::Create("Plank");
    root->SetTag("Plank");
    root->transform().SetPosition({0, 6, 0});
    auto* plank = root->AddComponent<Plank>();
    plank->JointBreakSound = GameSounds::Get("plank_break");
    // Held still while it is drawn: Build makes it dynamic and solid.
    Body(*root)->SetBodyType(engine::BodyType::Kinematic);
    const Vector2 size{K::kPlankLength, K::kPlankThickness};
    auto* solid = root->AddComponent<BoxCollider>();
    solid->SetSize(size);
    solid->SetOffset({size.x / 2, 0});
    solid->SetDensity(0.9f);
    solid->SetFriction(0.7f);
    solid->SetEnabled(false);
    auto* trigger = root->AddComponent<BoxCollider>();
    trigger->SetTrigger(true);
    trigger->SetSize(size);
    trigger->SetOffset({size.x / 2, 0});
    SpriteRenderer* board = Drawing(root, Art::PlankBoard(K::kPlankThickness), kPieceOrder);
    board->drawMode = engine::SpriteDrawMode::Tiled;
    board->SetSize(size);
    Sounds(root, "impact_wood");
    // Blood stains the board and keeps inside it: the outline mask is a unit box stretched to the plank.
    GameObject* maskObject = GameObject::Create("Mask", &root->transform());
    auto* mask = maskObject->AddComponent<engine::SpriteMask>();
    mask->SetPolygon({{{0, -0.5f}, {1, -0.5f}, {1, 0.5f}, {0, 0.5f}}});
    maskObject->transform().SetLocalScale({size.x, size.y, 1});
    auto* stains = root->AddComponent<Splatter>();
    stains->_spriteMask = mask;
    stains->_sortingOrder = kPieceOrder;
    return root;
}

GameObject* MakeRope() {
    GameObject* root = engine::Templates::Create("Rope");
    auto* line = root->AddComponent<engine::LineRenderer>();
    line->sprite = Art::RopeStrand();
    line->numCapVertices = 3;
    line->sortingOrder = 40;   // over the bodies it ties
    auto* rope = root->AddComponent<RopeAttacher>();
    rope->RopeDetachSound = GameSounds::Get("rope_snap");
    rope->lineWidth = 0.07f;
    // Links a little longer than the usual: drawn straight when taut (within a pixel or so), sagging about a
    // seventh of a unit at two thirds of its length apart, and hanging well down when slack.
    rope->LengthFix = 2.5f;
    return root;
}

GameObject* MakeGlue() {
    GameObject* root = engine::Templates::Create("Glue");
    root->transform().SetPosition({0, 6, 0});
    const Vector2 size{0.45f, 0.4f};
    Body(*root);
    auto* box = root->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetDensity(1.4f);
    box->SetFriction(0.9f);
    Drawing(root, Art::GlueBlob(size), kPieceOrder);
    Sounds(root, "impact_soft");
    // A dab of glue joins two things: what it is pressed on and what is pressed on it.
    root->AddComponent<Glue>()->MaxConnections = 2;
    return root;
}

GameObject* MakeStickyPad() {
    GameObject* root = engine::Templates::Create("StickyPad");
    root->transform().SetPosition({0, 6, 0});
    const Vector2 size{0.8f, 0.16f};
    Body(*root);
    auto* pad = root->AddComponent<BoxCollider>();
    pad->SetSize(size);
    pad->SetDensity(0.8f);
    pad->SetFriction(0.8f);
    // The sticky side: a thin trigger along the bottom face and its corners, reaching just past them, where the
    // contacts of a landing lie.
    auto* sticky = root->AddComponent<BoxCollider>();
    sticky->SetTrigger(true);
    sticky->SetSize({size.x + 0.02f, 0.07f});
    sticky->SetOffset({0, -size.y / 2});
    Drawing(root, Art::StickyPad(size), kPieceOrder);
    Sounds(root, "impact_soft");
    root->AddComponent<Glue>()->MaxConnections = 1;
    return root;
}

}  // namespace

GameObject* ConstructionTemplates::PlankTemplate() { return Registered("Plank", MakePlank); }
GameObject* ConstructionTemplates::RopeTemplate() { return Registered("Rope", MakeRope); }
GameObject* ConstructionTemplates::GlueTemplate() { return Registered("Glue", MakeGlue); }
GameObject* ConstructionTemplates::StickyPadTemplate() { return Registered("StickyPad", MakeStickyPad); }

void ConstructionTemplates::RegisterAll() {
    PlankTemplate();
    RopeTemplate();
    GlueTemplate();
    StickyPadTemplate();
    HangingLampTemplate();
    HangingSignTemplate();
}

void ConstructionTemplates::SetUpPlayScene() {
    static bool textsAdded = false;
    if (!textsAdded) engine::Localization::AddRows(kTexts, std::size(kTexts));
    textsAdded = true;
    RegisterAll();
    SpawnCatalogue::Add(SpawnCategory::Building, "Plank");
    SpawnCatalogue::Add(SpawnCategory::Building, "Glue");
    SpawnCatalogue::Add(SpawnCategory::Building, "StickyPad");
    SpawnCatalogue::Add(SpawnCategory::Props, "HangingLamp");
    SpawnCatalogue::Add(SpawnCategory::Props, "HangingSign");
    RegisterToolPanel("Build", BuildBuildPanel);
    RegisterToolPanel("Rope", BuildRopePanel);
    RegisterConstructionsReport();
}

}  // namespace Korvane
