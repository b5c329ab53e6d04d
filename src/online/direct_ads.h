#pragma once
// The second ad provider, over the direct ad SDK. It starts only once the remote switch lets it
// (RemoteSettings::EnableDirectAds), in the SDK's test mode in development builds, and then keeps one ad of its
// placement loaded for the pacing loop.
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include <string>

namespace engine {
enum class ShowResult;
}

namespace Korvane {

class DirectAds : public engine::Component {
public:
    static inline engine::Ref<DirectAds> Instance;   // the first one created

    bool IsReady = false;
    bool IsShowing = false;

    void Show();
    void Load();

    static const std::string& PlacementId();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine StartWhenAllowed();
    engine::Routine LoadRoutine();
    void OnReady(const std::string& placement);
    void OnStarted(const std::string& placement) {}
    void OnFinished(const std::string& placement, engine::ShowResult result);
    void OnError(const std::string& message);
};

}  // namespace Korvane
