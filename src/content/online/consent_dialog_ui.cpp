// The consent dialog: over everything else, on a dimmed screen, the player's privacy choices for ads and analytics
// with the privacy policy a tap away. Its seven switches start off; nothing is allowed until the player allows it.
#include "content/online/online_content.h"
#include "content/tool_bar.h"
#include "online/mediation_ads.h"
#include "platform/scene/game_object.h"
#include "platform/services/localization.h"
#include "platform/services/service_settings.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_factory.h"

namespace Korvane {

namespace {

using ToolBarUi::Background;

engine::Toggle* Choice(engine::Transform& list, const std::string& name, const std::string& textKey) {
    engine::Toggle* toggle = engine::UiFactory::CreateToggle(&list, name, engine::Localization::Get(textKey), false,
                                                             {900, 62});
    // The factory's label gives way to one that follows the interface language.
    if (engine::Transform* label = toggle->transform().Find("Label")) label->gameObject().SetActive(false);
    ToolBarUi::Label("Text", toggle->transform(), textKey, 30, engine::TextAnchor::MiddleLeft)
        ->GetComponent<engine::RectTransform>()
        ->Stretch(84, 0, 0, 0);
    auto* layout = toggle->gameObject().AddComponent<engine::LayoutElement>();
    layout->preferredHeight = 62;
    return toggle;
}

}  // namespace

engine::GameObject* OnlineContent::BuildConsentDialog(engine::Transform& parent, MediationAds& ads) {
    // A canvas of its own, above the game's interface, so the dialog is never under a tool panel.
    engine::GameObject* dialog = ToolBarUi::Element("ConsentDialog", &parent);
    auto* canvas = dialog->AddComponent<engine::Canvas>();
    canvas->sortingOrder = 40;
    dialog->AddComponent<engine::CanvasScaler>();

    // The dimmed screen takes every press that misses the dialog: nothing behind it is touched by accident.
    engine::GameObject* dim = ToolBarUi::Element("Dim", &dialog->transform());
    dim->GetComponent<engine::RectTransform>()->Stretch();
    dim->AddComponent<engine::UiImage>()->color = engine::Color{0, 0, 0, 0.62f};

    engine::GameObject* box = ToolBarUi::Element("Box", &dialog->transform());
    box->GetComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1180, 900});
    Background(box, engine::Color{0.1f, 0.11f, 0.13f, 1});
    engine::UiFactory::AddColumn(*box, 10, {40, 30});

    engine::GameObject* title =
        ToolBarUi::Label("Title", box->transform(), "Consent/Title", 46, engine::TextAnchor::MiddleLeft);
    title->GetComponent<engine::Text>()->fontStyle = engine::FontStyle::Bold;
    title->AddComponent<engine::LayoutElement>()->preferredHeight = 70;
    engine::GameObject* body =
        ToolBarUi::Label("Body", box->transform(), "Consent/Body", 28, engine::TextAnchor::UpperLeft);
    body->GetComponent<engine::Text>()->horizontalOverflow = engine::HorizontalWrapMode::Wrap;
    body->AddComponent<engine::LayoutElement>()->preferredHeight = 130;

    ads.Child = Choice(box->transform(), "Child", "Consent/Child");
    ads.GDPR = Choice(box->transform(), "GDPR", "Consent/GDPR");
    ads.CCPA = Choice(box->transform(), "CCPA", "Consent/CCPA");
    ads.EnableAnalytics = Choice(box->transform(), "EnableAnalytics", "Consent/EnableAnalytics");
    ads.AnonymousData = Choice(box->transform(), "AnonymousData", "Consent/AnonymousData");
    ads.DeviceStats = Choice(box->transform(), "DeviceStats", "Consent/DeviceStats");
    ads.PerformanceReporting = Choice(box->transform(), "PerformanceReporting", "Consent/PerformanceReporting");

    engine::GameObject* buttons = ToolBarUi::Element("Buttons", &box->transform());
    buttons->AddComponent<engine::LayoutElement>()->preferredHeight = 92;
    engine::Button* privacy = ToolBarUi::TextButton("Privacy", buttons->transform(), "Consent/PrivacyPolicy", 34,
                                                    ToolBarUi::kButtonColor, {10, 4});
    privacy->GetComponent<engine::RectTransform>()->Place({0, 0}, {0, 0}, {0, 0}, {520, 88});
    privacy->onClick.AddListener(&ads, &MediationAds::ReadPrivacy);
    // Without a privacy page there is nothing to open.
    privacy->interactable = !engine::ServiceSettings::Get().privacyPolicyUrl.empty();
    engine::Button* confirm = ToolBarUi::TextButton("Continue", buttons->transform(), "Consent/Continue", 34,
                                                    engine::Color{0.85f, 0.52f, 0.16f, 1}, {10, 4});
    confirm->GetComponent<engine::RectTransform>()->Place({1, 0}, {1, 0}, {0, 0}, {360, 88});
    confirm->onClick.AddListener(&ads, &MediationAds::Continue);

    ads.ConsentDialog = dialog;
    dialog->SetActive(false);
    return dialog;
}

}  // namespace Korvane
