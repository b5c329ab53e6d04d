#pragma once
// A headless scene with the interface, an empty store of its own and the settings pointing at `server` (when
// given): the base of the online tests. Frames run until a condition holds, with a bound in real seconds, since
// answers come over a real network connection.
#include "platform/net/http_client.h"
#include "platform/scene/log.h"
#include "platform/services/service_settings.h"
#include "support/suggestion_server.h"
#include "support/ui_scene.h"
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace online_test {

struct OnlineScene : Korvane::testing::UiScene {
    explicit OnlineScene(const SuggestionServer* server = nullptr, bool mobile = false) : UiScene(mobile) {
        FreshStore();
        engine::ServiceSettings settings;
        if (server) {
            settings.suggestionBoxUrl = server->baseUrl();
            settings.remoteConfigUrl = server->configUrl();
            settings.trustedCertificates = server->certificate();
        }
        engine::ServiceSettings::Set(settings);
    }
    ~OnlineScene() { engine::ServiceSettings::Set({}); }

    bool FramesUntil(const std::function<bool()>& done, double seconds = 15) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // A GET through the game's own client, waited for; nothing when it did not finish in time.
    std::optional<engine::HttpResponse> Get(const std::string& address) {
        engine::HttpOptions options;
        options.trustedCertificates = engine::ServiceSettings::Get().trustedCertificates;
        std::optional<engine::HttpResponse> got;
        engine::HttpRequest request = engine::Http::Get(address, [&](const engine::HttpResponse& r) { got = r; }, options);
        if (!FramesUntil([&] { return got.has_value(); })) return std::nullopt;
        return got;
    }
};

}  // namespace online_test
