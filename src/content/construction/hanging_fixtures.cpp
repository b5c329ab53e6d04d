// Two fixtures that hang and swing, and show off the line components: a lamp on a chain of links under a ceiling
// plate, the chain drawn as one smooth curve through its links; and a sign board hanging from a nail by a wire that
// runs over the nail, drawn as straight lines. The plate and the nail stay where they are put (all motion frozen),
// the rest swings when knocked.
#include "construction/curved_line.h"
#include "construction/points_line_connector.h"
#include "content/art/construction_art.h"
#include "content/audio/game_sounds.h"
#include "content/construction/construction_templates.h"
#include "content/template_parts.h"
#include "damage/impact_listener.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/line_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/templates.h"

namespace Korvane {

using engine::GameObject;
using engine::RigidBody;
using engine::SpriteRenderer;
using engine::Vector2;
using TemplateParts::Child;
using TemplateParts::Drawing;
using TemplateParts::Registered;
using TemplateParts::Sounds;

namespace {

RigidBody* SwingingBody(GameObject& go) {
    auto* body = go.AddComponent<RigidBody>();
    body->SetInterpolation(engine::Interpolation::Interpolate);
    body->SetAngularDrag(0.3f);
    body->SetDrag(0.05f);
    return body;
}

// What a fixture hangs from: a body that stays where it is put.
RigidBody* Mount(GameObject& go) {
    auto* body = go.AddComponent<RigidBody>();
    body->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
    body->SetMass(5);
    return body;
}

// A pin between `go`'s body and `to` at the point `anchor` of `go` (its own coordinates).
void Pin(GameObject& go, RigidBody* to, Vector2 anchor) {
    auto* hinge = go.AddComponent<engine::HingeJoint>();
    hinge->SetConnectedBody(to);
    hinge->SetAnchor(anchor);
}

constexpr int kChainLinks = 4;
constexpr float kLinkLength = 0.2f;

GameObject* MakeHangingLamp() {
    GameObject* root = engine::Templates::Create("HangingLamp");
    root->transform().SetPosition({0, 8, 0});
    RigidBody* plate = Mount(*root);
    root->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.1f});
    Drawing(root, Art::CeilingPlate(), 1);
    GameObject* hook = Child("Hook", root, {0, -0.11f});

    // The chain: light links pinned end to end, each an invisible body the curve runs through.
    std::vector<GameObject*> points{hook};
    RigidBody* above = plate;
    float y = -0.11f;
    for (int i = 0; i < kChainLinks; ++i) {
        y -= kLinkLength;
        GameObject* link = Child("Link", root, {0, y});
        RigidBody* body = SwingingBody(*link);
        body->SetMass(0.15f);
        Pin(*link, above, {0, kLinkLength});
        points.push_back(link);
        above = body;
    }

    // The lamp: an enamelled shade hanging from the last link, its bulb and the light around it.
    GameObject* lamp = Child("Lamp", root, {0, y - 0.02f});
    RigidBody* lampBody = SwingingBody(*lamp);
    lampBody->SetUseAutoMass(true);
    auto* shade = lamp->AddComponent<engine::PolygonCollider>();
    shade->SetPoints({{-0.07f, 0}, {0.07f, 0}, {0.42f, -0.42f}, {-0.42f, -0.42f}});
    shade->SetDensity(4);
    Drawing(lamp, Art::LampShade(), 2);
    Sounds(lamp, "impact_metal");
    Pin(*lamp, above, {0, 0.02f});
    points.push_back(Child("Top", lamp, {0, 0.02f}));
    // The bulb peeps out under the rim; its light shines on what lies behind.
    Drawing(Child("Bulb", lamp, {0, -0.43f}), Art::LampBulb(), 1);
    Drawing(Child("Light", lamp, {0, -0.48f}), Art::LampGlow(), -1);

    GameObject* chain = AddCable(*root, "Chain", points, true, 0.035f, engine::Color::Hex(0x2b2e33));
    // A little heavier where it hangs from the plate.
    chain->GetComponent<CurvedLine>()->width = engine::AnimationCurve::Linear({{0.0f, 0.04f}, {1.0f, 0.03f}});
    return root;
}

GameObject* MakeHangingSign() {
    GameObject* root = engine::Templates::Create("HangingSign");
    root->transform().SetPosition({0, 7, 0});
    RigidBody* nail = Mount(*root);
    root->AddComponent<engine::CircleCollider>()->SetRadius(0.045f);
    Drawing(root, Art::Nail(), 3);

    // The board hangs with its eyelets below the nail; a wire from one eyelet over the nail to the other.
    const Vector2 size{1.2f, 0.55f};
    GameObject* board = Child("Board", root, {0, -0.62f});
    RigidBody* boardBody = SwingingBody(*board);
    boardBody->SetUseAutoMass(true);
    auto* box = board->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    box->SetDensity(0.8f);
    Drawing(board, Art::SignBoard(size), 1);
    Sounds(board, "impact_wood");
    Pin(*board, nail, {0, 0.62f});
    const float eyeletY = size.y * 0.5f - size.y * 0.16f;
    GameObject* left = Child("Eyelet", board, {-size.x * 0.4f, eyeletY});
    GameObject* right = Child("Eyelet", board, {size.x * 0.4f, eyeletY});

    AddCable(*root, "Wire", {left, root, right}, false, 0.02f, engine::Color::Hex(0x3c4046), 2);
    return root;
}

}  // namespace

GameObject* AddCable(GameObject& parent, const std::string& name, const std::vector<GameObject*>& points, bool curved,
                     float width, engine::Color color, int sortingOrder) {
    GameObject* cable = GameObject::Create(name, &parent.transform());
    auto* line = cable->AddComponent<engine::LineRenderer>();
    line->SetWidth(width, width);
    line->SetColors(color, color);
    line->numCapVertices = 2;
    line->sortingOrder = sortingOrder;
    std::vector<engine::Ref<GameObject>> refs(points.begin(), points.end());
    if (curved) {
        auto* curve = cable->AddComponent<CurvedLine>();
        curve->linePoints = std::move(refs);
        curve->width = engine::AnimationCurve::Linear({{0.0f, width}, {1.0f, width}});
        curve->lineSegmentSize = 0.02f;   // smooth at the closest zoom, a few hundred points a cable
    } else {
        cable->AddComponent<PointsLineConnector>()->Points = std::move(refs);
    }
    return cable;
}

GameObject* ConstructionTemplates::HangingLampTemplate() { return Registered("HangingLamp", MakeHangingLamp); }

GameObject* ConstructionTemplates::HangingSignTemplate() { return Registered("HangingSign", MakeHangingSign); }

}  // namespace Korvane
