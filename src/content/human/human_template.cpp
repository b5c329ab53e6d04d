#include "content/human/human_template.h"
#include "content/audio/game_sounds.h"
#include "content/blood/blood_templates.h"
#include "content/human/human_art.h"
#include "content/human/human_poses.h"
#include "content/props.h"
#include "creatures/animator_event.h"
#include "creatures/arm.h"
#include "creatures/body_part.h"
#include "creatures/human.h"
#include "creatures/keep_original_scale.h"
#include "creatures/ignore_collision_between_children.h"
#include "creatures/random_color.h"
#include "creatures/rigid_body.h"
#include "creatures/rotate_to_surface.h"
#include "damage/impact_listener.h"
#include "damage/on_pressure_destroyer.h"
#include "damage/splatter.h"
#include "platform/anim/animator.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/sorting_group.h"
#include "platform/render/sprite_mask.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include <map>
#include <string>
#include <vector>

namespace Korvane {

namespace {

// Decides who colours a segment. The shirt, pants and boot values pick the RandomColor slot its
// sprite goes into, Skin gets the fixed skin colour in Build, and Head is left as painted because
// its drawing already has skin and hair in colour.
enum class Clothes { Skin, Head, FrontShirt, Shirt, BackShirt, FrontPants, BackPants, FrontBoot, BackBoot };

// One segment of the figure, standing and facing right. Positions are relative to the parent object; angles in
// degrees, counter-clockwise, of this segment relative to its neighbour (forward swings of arms and legs are
// positive, a bent knee negative, a forward bow of the torso negative).
struct Segment {
    const char* name;
    const char* parent;          // a segment, an arm's root, or "Body" for the hips
    const char* bonePath;        // below the pose skeleton's root
    engine::Vector2 local;
    engine::SpritePtr HumanArt::Sprites::*sprite;
    engine::Vector2 box;                 // collider size; x alone is a circle's radius when y is 0
    float mass;
    engine::Vector2 anchor;              // the hinge, in this segment's coordinates
    float lower, upper;
    // crushable adds an OnPressureDestroyer, and vital raises the pressure it takes from 30 to 40.
    // The head is the only segment with both.
    bool vital, breakable, widenOnBreak, crushable, foot;
    // Given to the segment's Splatter as its sorting order.
    int order;                   // drawing order inside the figure: back side low, front side high
    Clothes clothes;
};

using S = HumanArt::Sprites;

// clang-format off
const Segment kSegments[] = {
    {"Hips",          "Body",          "",                                          {0, 1.06f},     &S::hips,     {0.27f, 0.20f}, 5.5f,{0, 0},        0,    0,   false, false, false, false, false, 8,  Clothes::FrontPants},
    {"Navel",         "Hips",          "Navel",                                     {0, 0.22f},     &S::navel,    {0.25f, 0.23f}, 3.5f,{0, -0.12f},  -35,   15,  false, false, false, false, false, 9,  Clothes::Shirt},
    {"Chest",         "Navel",         "Navel/Chest",                               {0, 0.31f},     &S::chest,    {0.27f, 0.37f}, 5.5f,{0, -0.19f},  -35,   15,  false, false, false, false, false, 10, Clothes::Shirt},
    {"Head",          "Chest",         "Navel/Chest/Head",                          {0.01f, 0.34f}, &S::head,     {0.155f, 0},    3,   {0, -0.15f},  -40,   35,  true,  false, false, true,  false, 11, Clothes::Head},
    {"UpperArmFront", "ArmFront",      "Navel/Chest/ArmFront/UpperArmFront",        {0, -0.16f},    &S::upperArm, {0.085f, 0.33f},2,   {0, 0.16f},   -100,  190, false, true,  false, false, false, 16, Clothes::FrontShirt},
    {"ForearmFront",  "UpperArmFront", "Navel/Chest/ArmFront/UpperArmFront/ForearmFront", {0, -0.32f}, &S::forearm, {0.08f, 0.31f}, 1.6f, {0, 0.16f}, -5,  150, false, true,  true,  true,  false, 17, Clothes::FrontShirt},
    {"HandFront",     "ForearmFront",  "Navel/Chest/ArmFront/UpperArmFront/ForearmFront/HandFront", {0, -0.22f}, &S::hand, {0.08f, 0.11f}, 0.8f, {0, 0.06f}, -70, 70, false, false, true, true, false, 18, Clothes::Skin},
    {"UpperArmBack",  "ArmBack",       "Navel/Chest/ArmBack/UpperArmBack",          {0, -0.16f},    &S::upperArm, {0.085f, 0.33f},2,   {0, 0.16f},   -100,  190, false, true,  false, false, false, 3,  Clothes::BackShirt},
    {"ForearmBack",   "UpperArmBack",  "Navel/Chest/ArmBack/UpperArmBack/ForearmBack", {0, -0.32f}, &S::forearm,  {0.08f, 0.31f}, 1.6f, {0, 0.16f},  -5,  150, false, true,  true,  true,  false, 2,  Clothes::BackShirt},
    {"HandBack",      "ForearmBack",   "Navel/Chest/ArmBack/UpperArmBack/ForearmBack/HandBack", {0, -0.22f}, &S::hand, {0.08f, 0.11f}, 0.8f, {0, 0.06f}, -70, 70, false, false, true, true, false, 1, Clothes::Skin},
    {"ThighFront",    "Hips",          "ThighFront",                                {0, -0.32f},    &S::thigh,    {0.12f, 0.42f}, 5.5f,{0, 0.21f},   -40,   115, false, true,  false, false, false, 12, Clothes::FrontPants},
    {"ShinFront",     "ThighFront",    "ThighFront/ShinFront",                      {0, -0.44f},    &S::shin,     {0.10f, 0.43f}, 4,   {0, 0.21f},   -145,  3,   false, true,  true,  true,  false, 13, Clothes::FrontPants},
    {"FootFront",     "ShinFront",     "ThighFront/ShinFront/FootFront",            {0.06f, -0.26f},&S::foot,     {0.24f, 0.08f}, 1.2f,{-0.06f, 0.04f},-15,  30,  false, true,  true,  true,  true,  14, Clothes::FrontBoot},
    {"ThighBack",     "Hips",          "ThighBack",                                 {0, -0.32f},    &S::thigh,    {0.12f, 0.42f}, 5.5f,{0, 0.21f},   -40,   115, false, true,  false, false, false, 6,  Clothes::BackPants},
    {"ShinBack",      "ThighBack",     "ThighBack/ShinBack",                        {0, -0.44f},    &S::shin,     {0.10f, 0.43f}, 4,   {0, 0.21f},   -145,  3,   false, true,  true,  true,  false, 5,  Clothes::BackPants},
    {"FootBack",      "ShinBack",      "ThighBack/ShinBack/FootBack",               {0.06f, -0.26f},&S::foot,     {0.24f, 0.08f}, 1.2f,{-0.06f, 0.04f},-15,  30,  false, true,  true,  true,  true,  4,  Clothes::BackBoot},
};
// clang-format on

constexpr engine::Vector2 kShoulder{0, 0.14f};   // the arms' roots on the chest
// The damage the figure takes at the default options, measured with scripted throws, falls and drops in the play
// scene: dragged about at an ordinary pace it keeps every bone; a hard fling (about 35 units a second and up) often
// tears off a limb, most often the one it was flung by; a fall from near the cloud roof breaks a bone about one time
// in three; a barrel dropped on its head from three units bursts it. The table's masses are proportions; the whole
// figure weighs about 19 units (the props are weighed against that), heavy enough that the tear-off strength is
// reached by a hard fling and light enough that the finger's ordinary drags do not pull it apart.
constexpr float kMassScale = 0.4f;
// How far past its stop a joint bends before the bone snaps: the figure's joints give that much and more under a
// quick drag, so a smaller allowance would snap arms whenever a human is picked up by one.
constexpr float kBoneAngleFault = 90;
// The squeeze that bursts a crushable segment: the head, a single round contact, bursts under a heavy weight landing
// on it (and only from the worst falls); the thin limbs, which the ground shares every load with, almost never.
constexpr float kHeadCrushThreshold = 70, kLimbCrushThreshold = 45;

// The parts cut off together with a segment when it tears off: everything that hangs below it.
const std::map<std::string, std::vector<std::string>> kBelow = {
    {"Hips", {"Navel", "Chest", "Head", "UpperArmFront", "ForearmFront", "HandFront", "UpperArmBack", "ForearmBack",
              "HandBack", "ThighFront", "ShinFront", "FootFront", "ThighBack", "ShinBack", "FootBack"}},
    {"Navel", {"Chest", "Head", "UpperArmFront", "ForearmFront", "HandFront", "UpperArmBack", "ForearmBack", "HandBack"}},
    {"Chest", {"Head", "UpperArmFront", "ForearmFront", "HandFront", "UpperArmBack", "ForearmBack", "HandBack"}},
    {"UpperArmFront", {"ForearmFront", "HandFront"}},
    {"ForearmFront", {"HandFront"}},
    {"UpperArmBack", {"ForearmBack", "HandBack"}},
    {"ForearmBack", {"HandBack"}},
    {"ThighFront", {"ShinFront", "FootFront"}},
    {"ShinFront", {"FootFront"}},
    {"ThighBack", {"ShinBack", "FootBack"}},
    {"ShinBack", {"FootBack"}},
};

engine::GameObject* Child(const char* name, engine::GameObject* parent, engine::Vector2 local) {
    engine::GameObject* go = engine::GameObject::Create(name, &parent->transform());
    go->transform().SetLocalPosition({local.x, local.y, 0});
    return go;
}

// What a human is being built of: its objects by segment name, the bones of its pose skeleton by path, its body
// parts, and what every segment shares.
struct Assembly {
    const HumanArt::Sprites& art = HumanArt::Get();
    int layer = HumanTemplate::SegmentLayer();
    engine::GameObject* root = nullptr;
    Human* human = nullptr;
    RandomColor* clothes = nullptr;
    engine::GameObject* body = nullptr;
    engine::GameObject* pose = nullptr;
    std::map<std::string, engine::GameObject*> objects;
    std::map<std::string, engine::GameObject*> bones;
    std::map<std::string, BodyPart*> parts;
    std::vector<engine::AudioClip> impactSounds, boneSounds;
    engine::AudioClip tearSound, popSound;
    std::vector<engine::GameObject*> gibs;

    // The bone at `path` of the pose skeleton, made (at `local` under its parent bone) the first time it is asked
    // for.
    engine::GameObject* Bone(const std::string& path, engine::Vector2 local) {
        if (auto it = bones.find(path); it != bones.end()) return it->second;
        size_t slash = path.rfind('/');
        std::string parentPath = slash == std::string::npos ? "" : path.substr(0, slash);
        std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        engine::GameObject* bone = Child(name.c_str(), bones.at(parentPath), local);
        bones[path] = bone;
        return bone;
    }
};

// The human's root: the human itself and what works on the whole figure.
void BuildRoot(Assembly& a) {
    a.root = engine::Templates::Create("Human");
    a.human = a.root->AddComponent<Human>();
    a.root->AddComponent<IgnoreCollisionBetweenChildren>();
    a.clothes = a.root->AddComponent<RandomColor>();
    a.clothes->_difference = 0.09f;
    a.root->AddComponent<Korvane::RigidBody>();
    a.root->AddComponent<engine::SortingGroup>();
    // Scaling a group the human stands in (the move tool) carries it along at its own size.
    a.root->AddComponent<KeepOriginalScale>();

    a.body = Child("Body", a.root, {0, 0});
    a.objects = {{"Body", a.body}};
    // The pose skeleton mirrors the body's tree: its root is the hips' bone, at the hips.
    a.pose = Child("Pose", a.root, kSegments[0].local);
    a.bones = {{"", a.pose}};

    a.impactSounds = GameSounds::Family("impact_soft");
    a.boneSounds = GameSounds::Family("bone_crack");
    a.tearSound = GameSounds::Get("limb_tear");
    a.popSound = GameSounds::Get("blood_pop");
    a.gibs = BloodTemplates::Gibs();
}

// The segment's drawing, its body and shape, and the hinge that holds it on its neighbour.
engine::SpriteRenderer* AddSegmentBody(Assembly& a, const Segment& seg, engine::GameObject* go,
                                       const std::string& parentName, engine::GameObject* parent) {
    auto* sprite = go->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = a.art.*seg.sprite;
    if (seg.clothes == Clothes::Skin) sprite->color = HumanArt::kSkin;

    auto* rb = go->AddComponent<engine::RigidBody>();
    rb->SetMass(seg.mass * kMassScale);
    rb->SetAngularDrag(0.5f);
    if (seg.box.y == 0) {
        go->AddComponent<engine::CircleCollider>()->SetRadius(seg.box.x);
    } else {
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(seg.box);
        if (seg.foot) box->SetFriction(0.9f);
    }
    if (parentName != "Body") {
        auto* hinge = go->AddComponent<engine::HingeJoint>();
        engine::GameObject* neighbour = parentName.rfind("Arm", 0) == 0 ? a.objects.at("Chest") : parent;
        hinge->SetConnectedBody(neighbour->GetComponent<engine::RigidBody>());
        hinge->SetAnchor(seg.anchor);
        hinge->SetUseLimits(true);
        hinge->SetLimits({seg.lower, seg.upper});
    }
    return sprite;
}

// The segment's body part, following its bone, and what bruises, sounds and crushes it.
void AddSegmentPart(Assembly& a, const Segment& seg, engine::GameObject* go) {
    auto* part = go->AddComponent<BodyPart>();
    part->RootBodyPartsTransform = a.body;
    part->IsVital = seg.vital;
    part->IsBreakable = seg.breakable;
    part->_boneAngleFault = kBoneAngleFault;
    part->SetNewLimitsOnBreak = seg.widenOnBreak;
    part->_boneBreakSounds = a.boneSounds;
    part->_limbTearOffSound = a.tearSound;
    part->_losingInfluenceCurve = engine::AnimationCurve::Linear({{0, 0}, {0.5f, 0.9f}, {1, 1}});
    engine::GameObject* bone = a.Bone(seg.bonePath, seg.local);
    part->_reference = &bone->transform();
    // The skeleton is drawn (as a silhouette of the body) only where it is shown on its own: pose previews.
    bone->AddComponent<engine::SpriteRenderer>()->sprite = a.art.*seg.sprite;
    a.parts[seg.name] = part;

    auto* splatter = go->AddComponent<Splatter>();
    splatter->_sortingOrder = seg.order;
    auto* disclosure = go->AddComponent<LayerDisclosure>();
    disclosure->_discloseMask = BloodTemplates::Bruise();
    disclosure->IsFoot = seg.foot;
    go->AddComponent<SoundOnCollision>()->_collisionSounds = a.impactSounds;

    if (seg.crushable) {
        auto* crush = go->AddComponent<OnPressureDestroyer>();
        for (engine::GameObject* g : a.gibs) crush->_possibleGibs.emplace_back(g);
        crush->_popBlood = BloodTemplates::PopBlood();
        crush->_popSound = a.popSound;
        crush->PressureThreshold = seg.vital ? kHeadCrushThreshold : kLimbCrushThreshold;
    }
}

void Dress(RandomColor& clothes, Clothes kind, engine::SpriteRenderer* sprite) {
    switch (kind) {
        case Clothes::FrontShirt: clothes._frontShirt.emplace_back(sprite); break;
        case Clothes::Shirt: clothes._shirt.emplace_back(sprite); break;
        case Clothes::BackShirt: clothes._backShirt.emplace_back(sprite); break;
        case Clothes::FrontPants: clothes._frontPants.emplace_back(sprite); break;
        case Clothes::BackPants: clothes._backPants.emplace_back(sprite); break;
        case Clothes::FrontBoot: clothes._frontBoot = sprite; break;
        case Clothes::BackBoot: clothes._backBoot = sprite; break;
        case Clothes::Skin: case Clothes::Head: break;
    }
}

void AddSegment(Assembly& a, const Segment& seg) {
    std::string parentName = seg.parent;
    if ((parentName == "ArmFront" || parentName == "ArmBack") && !a.objects.count(parentName)) {
        engine::GameObject* armRoot = Child(seg.parent, a.objects.at("Chest"), kShoulder);
        Child("ShoulderPoint", armRoot, {0, 0});
        a.objects[parentName] = armRoot;
        std::string chestPath = "Navel/Chest";
        a.bones[chestPath + "/" + parentName] = Child(seg.parent, a.bones.at(chestPath), kShoulder);
    }
    engine::GameObject* parent = a.objects.at(parentName);
    engine::GameObject* go = Child(seg.name, parent, seg.local);
    go->SetTag("Creature");
    go->SetLayer(a.layer);
    a.objects[seg.name] = go;
    engine::SpriteRenderer* sprite = AddSegmentBody(a, seg, go, parentName, parent);
    AddSegmentPart(a, seg, go);
    Dress(*a.clothes, seg.clothes, sprite);
}

// What a tear-off or a crush takes along: the segments below a part, and the parts hanging on it.
void LinkParts(Assembly& a) {
    for (auto& [name, part] : a.parts) {
        if (auto it = kBelow.find(name); it != kBelow.end())
            for (const std::string& below : it->second) part->_rotationCopycatsToDisableOnTearOff.emplace_back(a.parts.at(below));
        // A crushed segment lets the segments hanging on it fall free instead of vanishing with it.
        for (engine::Transform* child : a.objects.at(name)->transform().children())
            if (child->gameObject().GetComponent<BodyPart>())
                part->_bodyPartsToMoveOutsideOfParentOnPressureDestroy.emplace_back(&child->gameObject());
    }
}

// The hands that hold things and the arms that aim them, each knowing the other.
void AddArms(Assembly& a, RotateToSurface* frontFoot, RotateToSurface* backFoot) {
    Arm* arms[2] = {};
    for (int i = 0; i < 2; ++i) {
        std::string side = i == 0 ? "Front" : "Back";
        engine::GameObject* armRoot = a.objects.at("Arm" + side);
        engine::GameObject* handObject = a.objects.at("Hand" + side);
        auto* hand = handObject->AddComponent<Hand>();
        hand->_objectHoldPoint = Child("HoldPoint", handObject, {0, -0.04f});
        hand->_frontFoot = frontFoot;
        hand->_backFoot = backFoot;
        auto* arm = armRoot->AddComponent<Arm>();
        arm->ShoulderPoint = &armRoot->transform().Find("ShoulderPoint")->gameObject();
        arm->IsBackArm = i == 1;
        arm->Hand = hand;
        arm->BodyPart = a.parts.at("UpperArm" + side);
        arm->ForeArmBodyPart = a.parts.at("Forearm" + side);
        arm->HandBodyPart = a.parts.at("Hand" + side);
        arms[i] = arm;
    }
    arms[0]->OtherArm = arms[1];
    arms[1]->OtherArm = arms[0];
}

engine::GameObject* Build() {
    BloodTemplates::Register();
    Assembly a;
    BuildRoot(a);
    for (const Segment& seg : kSegments) AddSegment(a, seg);
    LinkParts(a);

    // Contact sensors on the feet and the hands.
    auto sensor = [&](const char* name, bool hand) {
        auto* s = a.objects.at(name)->AddComponent<RotateToSurface>();
        s->IsHand = hand;
        return s;
    };
    RotateToSurface* frontFoot = sensor("FootFront", false);
    RotateToSurface* backFoot = sensor("FootBack", false);
    RotateToSurface* frontHandSensor = sensor("HandFront", true);
    RotateToSurface* backHandSensor = sensor("HandBack", true);
    AddArms(a, frontFoot, backFoot);

    auto* animator = a.pose->AddComponent<engine::Animator>();
    animator->SetController(HumanPoses::Controller());
    a.pose->AddComponent<AnimatorEvent>();
    a.pose->AddComponent<PoseGhost>();

    Human* human = a.human;
    human->Head = a.objects.at("Head");
    human->_pose = a.pose;
    human->_hipsJointBreaker = a.parts.at("Hips");
    human->_navelJointBreaker = a.parts.at("Navel");
    human->_chestJointBreaker = a.parts.at("Chest");
    human->_frontFoot = frontFoot;
    human->_backFoot = backFoot;
    human->_frontHand = frontHandSensor;
    human->_backHand = backHandSensor;
    // Up on the ground within a few frames of touching it, not in one jump.
    human->_rotationTowardsPoseCurve = engine::AnimationCurve::Linear({{0, 0}, {0.3f, 0.01f}, {1, 1}});
    human->_stabilizerLayerMask = HumanTemplate::GroundRayMask();
    human->BloodTemplate = BloodTemplates::BleedingEmitter();
    human->PopBloodTemplate = BloodTemplates::PopBlood();
    return a.root;
}

}  // namespace

int HumanTemplate::SegmentLayer() { return engine::Layers::Add("Human"); }

uint32_t HumanTemplate::GroundRayMask() {
    uint32_t mask = engine::Physics::kDefaultRaycastLayers;
    mask &= ~(1u << static_cast<unsigned>(SegmentLayer()));
    mask &= ~(1u << static_cast<unsigned>(BloodTemplates::GarbageLayer()));
    return mask;
}

void HumanTemplate::MakeStainable(engine::GameObject& object) {
    if (object.GetComponent<Splatter>()) return;
    engine::SpriteRenderer* sprite = object.GetComponentInChildren<engine::SpriteRenderer>(true);
    engine::Vector3 maskScale{0, 0, 0};
    // A tiled drawing repeats its sprite over a larger size: stretch the outline mask to match.
    if (sprite && sprite->sprite && sprite->drawMode != engine::SpriteDrawMode::Simple) {
        engine::Vector2 native = sprite->sprite->size();
        engine::Vector2 drawn = sprite->size();
        if (native.x > 0 && native.y > 0) maskScale = {drawn.x / native.x, drawn.y / native.y, 1};
    }
    auto* splatter = object.AddComponent<Splatter>();
    splatter->_customScale = maskScale;
    // In a running scene the mask was made at once, before the scale was known.
    if (splatter->_spriteMask && maskScale != engine::Vector3(0, 0, 0))
        splatter->_spriteMask->transform().SetLocalScale(maskScale);
}

engine::GameObject* HumanTemplate::SetUpPlayScene() {
    engine::GameObject* human = Register();
    RegisterHumanReportSections();
    if (engine::Scene* scene = engine::Scene::Active()) {
        const int environment = engine::Layers::Add("Environment");
        for (engine::GameObject* go : scene->AllObjects())
            if (go->IsAlive() && go->transform().parent() == nullptr &&
                (go->layer() == environment || go->GetComponent<Prop>()) && go->GetComponent<engine::Collider>())
                MakeStainable(*go);
    }
    return human;
}

engine::GameObject* HumanTemplate::Register() {
    if (engine::GameObject* existing = engine::Templates::Find("Human")) return existing;
    return Build();
}

}  // namespace Korvane
