// The spawn catalogue the spawn panel offers: one named preview button per registered template, grouped by
// category, and the pictures on them.
#include "content/human/human_template.h"
#include "content/props.h"
#include "content/spawn_catalogue.h"
#include "creatures/human.h"
#include "creatures/random_color.h"
#include "platform/render/image.h"
#include "platform/render/render_device.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/templates.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "support/scene_fixture.h"
#include "tools/spawn_panel.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
using namespace Korvane;

namespace {

// Templates made by a test go with it, so none outlives the engine's state at exit.
struct ClearTemplatesAtExit : ::testing::Environment {
    // googletest calls this once, after the last test has finished and before static objects are
    // destroyed, and it deletes the environment object itself.
    void TearDown() override { Templates::Clear(); }
};
::testing::Environment* const kClearTemplates = ::testing::AddGlobalTestEnvironment(new ClearTemplatesAtExit);

// Names come back in child order, so comparing the result with a list checks the order and any
// extra child as well as the names.
std::vector<std::string> ChildNames(Transform& t) {
    std::vector<std::string> out;
    for (Transform* c : t.children()) out.push_back(c->gameObject().name());
    return out;
}

TEST(SpawnCatalogue, EveryRegisteredTemplateGetsANamedButtonInItsCategory) {
    Korvane::testing::SceneFixture fixture;
    Templates::Clear();   // the play runs before this one registered the whole game's templates
    HumanTemplate::Register();
    // Called for the registration alone, so the returned template is dropped. Without this loop
    // the catalogue would have no props to offer.
    for (const std::string& name : Props::Names()) Props::Template(name);
    // A row may name a template whose content has not come yet; it is left out until it does.
    SpawnCatalogue::Add(SpawnCategory::Machines, "Not Built Yet");
    SpawnCatalogue::Add(SpawnCategory::Props, "Crate");   // already listed: no second button

    GameObject* panelObject = GameObject::Create("Spawn");
    auto* panel = panelObject->AddComponent<SpawnPanel>();
    GameObject* content = GameObject::Create("Content");
    content->AddComponent<RectTransform>();
    const int made = SpawnCatalogue::Build(content->transform(), *panel);

    // The 1 is the human. Neither row added above counts: with five props the result must be 6,
    // not 7 or 8.
    EXPECT_EQ(made, 1 + static_cast<int>(Props::Names().size()));
    // The direct children alternate, a heading and then the grid with its buttons. Machines has a
    // row by now but no registered template, so it gets neither.
    EXPECT_EQ(ChildNames(content->transform()),
              (std::vector<std::string>{"Heading Humans", "Grid Humans", "Heading Props", "Grid Props"}))
        << "categories without a registered template are left out";
    Transform* humans = content->transform().Find("Grid Humans");
    Transform* props = content->transform().Find("Grid Props");
    ASSERT_TRUE(humans && props);
    EXPECT_EQ(ChildNames(*humans), (std::vector<std::string>{"Human"}));
    // A second Crate button would show up here as an extra name.
    EXPECT_EQ(ChildNames(*props), Props::Names());

    // Each button picks its own template.
    for (Transform* grid : {humans, props})
        for (Transform* button : grid->children()) {
            Button* press = button->gameObject().GetComponent<Button>();
            ASSERT_NE(press, nullptr) << button->gameObject().name();
            // The click event is raised directly, so no pointer or layout is needed. All buttons
            // share the one panel, so each press must replace the choice left by the press before.
            press->onClick.Invoke();
            GameObject* chosen = panel->selectedTemplate();
            ASSERT_NE(chosen, nullptr) << button->gameObject().name();
            EXPECT_EQ(chosen, Templates::Find(button->gameObject().name()));
        }
}

TEST(SpawnCatalogue, APreviewShowsTheTemplateDressedAndLeavesTheTemplateAsItWas) {
    std::string error;
    // Declared ahead of the fixture and therefore destroyed after it: the scene goes while the
    // device still exists.
    std::unique_ptr<RenderDevice> device = RenderDevice::CreateHeadless(320, 180, &error);
    ASSERT_NE(device, nullptr) << error;
    Korvane::testing::SceneFixture fixture;
    GameObject* human = HumanTemplate::Register();
    ASSERT_NE(human, nullptr);

    auto* dress = human->GetComponent<RandomColor>();
    ASSERT_NE(dress, nullptr);
    ASSERT_FALSE(dress->_frontShirt.empty());
    SpriteRenderer* shirt = dress->_frontShirt.front().get();
    // Taken by value before the preview is drawn, so the comparison at the end is with the old
    // colour and not with whatever the shirt holds by then.
    const Color shirtBefore = shirt->color;
    std::vector<SpriteRenderer*> skeleton = human->GetComponent<Human>()->_pose->GetComponentsInChildren<SpriteRenderer>(true);
    ASSERT_FALSE(skeleton.empty());
    const Vector3 placeBefore = human->transform().position();

    RenderTargetPtr picture = SpawnCatalogue::RenderPreview(*human, 192);
    ASSERT_NE(picture, nullptr);
    Image pixels;
    ASSERT_TRUE(picture->ReadPixels(pixels, &error)) << error;
    int drawn = 0, white = 0;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            const uint8_t* p = pixels.at(x, y);
            // Pixels less than half opaque count as background, which keeps faint edges out of
            // both totals.
            if (p[3] < 128) continue;
            ++drawn;
            if (p[0] > 240 && p[1] > 240 && p[2] > 240) ++white;
        }
    EXPECT_GT(drawn, 64) << "the figure is in the picture";
    // Integer division: with 205 drawn pixels the limit is 20, so at most 19 may be near white.
    // With nothing drawn this fails too, as 0 is not below 0.
    EXPECT_LT(white, drawn / 10) << "dressed, and no white pose skeleton drawn over it";

    // Compared exactly, without a tolerance: the preview has to put back the very values it found.
    EXPECT_EQ(shirt->color.r, shirtBefore.r);
    EXPECT_EQ(shirt->color.g, shirtBefore.g);
    EXPECT_EQ(shirt->color.b, shirtBefore.b);
    for (SpriteRenderer* bone : skeleton) EXPECT_TRUE(bone->enabled()) << "the skeleton's drawing is given back";
    EXPECT_EQ(human->transform().position().x, placeBefore.x);
    EXPECT_EQ(human->transform().position().y, placeBefore.y);

    // A template that draws nothing has no picture.
    GameObject* empty = Templates::Create("Nothing To See");
    // The answer is a null picture, not a blank one, so a caller can tell that there is nothing to
    // show.
    EXPECT_EQ(SpawnCatalogue::RenderPreview(*empty, 64), nullptr);
}

}  // namespace
