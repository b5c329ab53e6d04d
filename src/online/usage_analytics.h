#pragma once
// Applies the player's analytics choices (the consent dialog's four analytics switches, kept in the key-value
// store) to the analytics service and lets it start. Nothing is recorded before the choices allow it.
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace Korvane {

class UsageAnalytics : public engine::Component {
public:
    static inline engine::Ref<UsageAnalytics> Instance;   // the first one created

    // Sets the service from the stored choices (absent counts as off) and lets it start.
    void Resume();
    // Keeps the service from starting by itself; the game's own code never calls it.
    void Stop();

protected:
    void Awake() override;
};

}  // namespace Korvane
