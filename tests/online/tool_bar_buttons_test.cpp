// The online buttons of the tool bar: the web page button opens the settings' address in the browser (and is not
// there without one); the consent button appears once the consent dialog has been confirmed and reopens it.
#include "content/online/online_content.h"
#include "content/tool_bar.h"
#include "online/mediation_ads.h"
#include "online_fixture.h"
#include "platform/net/network.h"
#include "platform/scene/game_object.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/selectable.h"
#include "tools/left_panel.h"
#include <gtest/gtest.h>

using namespace online_test;

TEST(ToolBarButtons, TheWebPageButtonOpensTheSettingsAddress) {
    for (const std::string address : {"", "https://korvane.example/"}) {
        OnlineScene fx;
        engine::ServiceSettings settings;
        settings.websiteUrl = address;
        engine::ServiceSettings::Set(settings);
        std::vector<std::string> opened;
        engine::Browser::SetOpenHandler([&](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        engine::GameObject* bar = Korvane::AddToolBar(fx.scene());
        fx.Frames(1);
        engine::Transform* button = bar->transform().Find("Website");
        EXPECT_EQ(button != nullptr, !address.empty()) << address;
        if (button) {
            button->gameObject().GetComponent<engine::Button>()->Press();
            EXPECT_EQ(opened, std::vector<std::string>{address});
        }
        engine::Browser::SetOpenHandler(nullptr);
    }
}

TEST(ToolBarButtons, TheConsentButtonShowsOnceTheDialogWasConfirmedAndReopensIt) {
    for (int shown : {0, 1}) {
        OnlineScene fx;
        if (shown) engine::KeyValueStore::SetInt(Korvane::MediationAds::kConsentDialogShownKey, 1);
        // Built as the play scene is: the tool bar's creation comes once the whole scene is there.
        engine::GameObject* services = nullptr;
        engine::GameObject* bar = nullptr;
        engine::Scene::RegisterBuilder("Tool Bar Test", [&](engine::Scene& scene) {
            services = Korvane::OnlineContent::BuildServices();
            bar = Korvane::AddToolBar(scene);
        });
        fx.scene().Load("Tool Bar Test");
        fx.Frames(2);
        Korvane::LeftPanel* panel = bar->GetComponent<Korvane::LeftPanel>();
        ASSERT_TRUE(panel->ConsentButton);
        EXPECT_EQ(panel->ConsentButton->activeSelf(), shown == 1) << shown;
        EXPECT_EQ(panel->ConsentButtonSeparator->activeSelf(), shown == 1) << shown;
        if (!shown) continue;
        Korvane::MediationAds* ads = services->GetComponent<Korvane::MediationAds>();
        ASSERT_FALSE(ads->ConsentDialog->activeSelf());
        panel->ConsentButton->GetComponent<engine::Button>()->Press();
        EXPECT_TRUE(ads->ConsentDialog->activeSelf()) << "the choices can be changed again";
    }
}
