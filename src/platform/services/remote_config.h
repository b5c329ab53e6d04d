#pragma once
// The remote-configuration service: fetches one JSON object of settings from the address in the settings file
// ("remote_config_url") and answers typed lookups. A fetch completes asynchronously, on the main thread at a frame
// boundary, with a notification carrying its status; a failed fetch keeps the values already known (the defaults,
// normally). Values are looked up by exact key: {"Delay Between Ads": 30, "Enable Direct Ads": true}.
#include "platform/scene/event.h"
#include <optional>
#include <string>

namespace engine {

enum class ConfigRequestStatus { None, Pending, Success, Failed };

struct ConfigResponse {
    ConfigRequestStatus status = ConfigRequestStatus::None;
    std::string error;  // why it failed
};

class RemoteConfig {
public:
    static Event<const ConfigResponse&> FetchCompleted;

    // Starts a fetch from the settings' address (or `url`), trusting the settings' "trusted_certificates" when set. With no address the fetch fails at the next frame. A
    // fetch started while one is under way replaces it.
    static void FetchConfigs();
    static void FetchConfigs(const std::string& url);
    static ConfigRequestStatus lastStatus();

    static bool HasKey(const std::string& key);
    // A value of another kind answers the default: integers read whole numbers only, floats any number, booleans
    // true / false only, strings text only.
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0);
    static bool GetBool(const std::string& key, bool defaultValue = false);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    // The value when the key holds one of that kind, nothing when it is absent or holds another kind (so a
    // caller can tell a missing key from a wrong one).
    static std::optional<int> TryGetInt(const std::string& key);
    static std::optional<bool> TryGetBool(const std::string& key);
    // Forgets the values and abandons a fetch (tests).
    static void Clear();
};

}  // namespace engine
