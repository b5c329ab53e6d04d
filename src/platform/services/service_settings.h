#pragma once
// Settings that are not player options: server addresses, ad unit ids, SDK keys. They come from "settings.json" in
// the data folder; every entry has a safe default (no address means that service stays off), and a malformed entry
// is reported by its name and replaced by its default. Secrets are held as Secret, which has no way to be printed
// or logged: only reveal() gives the text, for the SDK that needs it. Addresses must be https (plain http only to
// this machine, for a local test server) and may not carry a user name or password.
//
//     {
//       "suggestion_box_url": "https://example.org/box/",
//       "remote_config_url": "https://example.org/config.json",
//       "privacy_policy_url": "https://example.org/privacy",
//       "website_url": "https://example.org/",
//       "mediation_sdk_key": "<86 letters, digits or underscores>",
//       "mediation_ad_unit_id": "0123456789abcdef",
//       "direct_ads_game_id": "1234567",
//       "direct_ads_placement_id": "video",
//       "direct_ads_switch_key": "Enable Direct Ads",
//       "consent_required": true,
//       "analytics_consent_keys": ["Analytics Enabled", "…", "…", "…"],
//       "offline": false,
//       "trusted_certificates": "/path/to/test-server-cert.pem"
//     }
//
// "trusted_certificates" is for the game's tests and a developer's local suggestion server: the PEM file of the only
// authorities the game's own requests (suggestion box, remote settings) then trust, instead of the system's.
// Certificates are still checked; unset, the system's authorities are used.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Secret {
public:
    Secret() = default;
    explicit Secret(std::string value) : _value(std::move(value)) {}
    const std::string& reveal() const { return _value; }
    bool empty() const { return _value.empty(); }
    // What may be shown in place of the secret.
    const char* description() const { return _value.empty() ? "(not set)" : "(set, hidden)"; }

private:
    std::string _value;
};

struct ServiceSettings {
    static constexpr const char* kFileName = "settings.json";

    std::string suggestionBoxUrl;   // base address of the suggestion box, ending in "/"
    std::string remoteConfigUrl;    // the remote configuration document
    std::string privacyPolicyUrl;
    std::string websiteUrl;         // the game's web page, opened from the tool bar; no address, no button
    Secret mediationSdkKey;         // 86 letters, digits or underscores
    std::string mediationAdUnitId;  // 16 lower-case hexadecimal digits
    std::string directAdsGameId;    // 7 decimal digits
    std::string directAdsPlacementId = "video";  // a short lower-case word
    std::string directAdsSwitchKey = "Enable Direct Ads";  // the remote key that lets the second provider run
    bool consentRequired = true;    // ask for consent unless told the player is outside a consent region
    std::array<std::string, 4> analyticsConsentKeys = {"Analytics Enabled", "Analytics Anonymous Data",
                                                       "Analytics Device Stats", "Analytics Performance Reporting"};
    bool offline = false;           // behave as if no network were reachable
    std::string trustedCertificates;  // a PEM file of authorities trusted instead of the system's (tests)

    // The settings in force, read from the data folder at first use.
    static const ServiceSettings& Get();
    // Reads the file again (the data folder changed, or tests).
    static void Reload();
    // Replaces the settings in force (tests).
    static void Set(ServiceSettings settings);
    // Defaults overlaid with the entries of `json`; each problem (by entry name, never by value) goes to
    // `problems`. A document that is not a JSON object leaves every default.
    static ServiceSettings Parse(std::string_view json, std::vector<std::string>* problems = nullptr);
};

}  // namespace engine
