#include "content/game_texts.h"
#include "content/localized_text.h"
#include "platform/scene/game_object.h"
#include "platform/ui/text.h"
#include "support/scene_fixture.h"
#include <gtest/gtest.h>

using namespace Korvane;
using Korvane::testing::SceneFixture;

// A label of the interface shows its text in the interface language and follows every change of language while it
// is shown; one hidden meanwhile catches up when it shows again.
TEST(LocalizedText, FollowsTheInterfaceLanguageWhileShown) {
    GameTexts::Register();
    engine::Localization::SetCurrentLanguage(engine::Localization::kEnglish);
    SceneFixture f;
    engine::GameObject* go = engine::GameObject::Create("Label");
    auto* text = go->AddComponent<engine::Text>();
    go->AddComponent<LocalizedText>()->SetKey("Options/Gravity");
    EXPECT_EQ(text->text(), "Gravity") << "a label added to a shown object shows its text at once";

    engine::Localization::SetCurrentLanguage(engine::Localization::kRussian);
    EXPECT_EQ(text->text(), "Гравитация") << "at once, while shown";

    go->SetActive(false);
    engine::Localization::SetCurrentLanguage(engine::Localization::kEnglish);
    EXPECT_EQ(text->text(), "Гравитация") << "a hidden label is left alone";
    go->SetActive(true);
    EXPECT_EQ(text->text(), "Gravity") << "and catches up when shown";

    Destroy(go);
    f.Frames(1);
    engine::Localization::SetCurrentLanguage(engine::Localization::kRussian);   // nobody left to tell
    engine::Localization::SetCurrentLanguage(engine::Localization::kEnglish);
}
