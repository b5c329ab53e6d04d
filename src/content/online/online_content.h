#pragma once
// The online services in the play scene: the suggestion box's tool panel, and the object that lives across
// restarts with the remote settings, the ad pacing, both ad providers, analytics and the consent dialog.
namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Korvane {

class MediationAds;

class OnlineContent {
public:
    // Once, before any scene is built: the "Suggestions" tool panel and the "online" report section.
    static void Register();
    // Into the scene being built: the services' object (it keeps itself across restarts; a second one made by a
    // restart removes itself) and the game's own interstitial as the ad SDKs' presenter.
    static engine::GameObject* BuildServices();

    // The pieces, for tests.
    static engine::GameObject* BuildSuggestPanel(engine::Transform& canvas);
    static engine::GameObject* BuildConsentDialog(engine::Transform& parent, MediationAds& ads);
};

}  // namespace Korvane
