/*
 * Reads the settings file, checks each entry against its own rule and keeps the result in one
 * process-wide holder. Parse touches no shared state: it starts from the defaults and lets a
 * Reader overwrite the fields whose entries pass, collecting the problems. Reload adds the file
 * reading and the logging, and Set bypasses both; each of them passes the offline flag on to
 * Network. Get loads at first use and afterwards returns the same object. The holder has no lock.
 */
#include "platform/services/service_settings.h"
#include "platform/net/network.h"
#include "platform/scene/log.h"
#include "platform/storage/data_folder.h"
#include <nlohmann/json.hpp>
#include <optional>
#include <sys/stat.h>

namespace engine {

namespace {

using nlohmann::json;

// True for an empty string, so a rule that needs a length must test it as well.
bool AllOf(std::string_view s, bool (*ok)(char)) {
    for (char c : s)
        if (!ok(c)) return false;
    return true;
}
// These tests compare plain ASCII ranges, so the locale has no effect and the bytes of non-ASCII
// letters are refused.
bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLowerLetter(char c) { return c >= 'a' && c <= 'z'; }
bool IsKeyChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
// The host part of an http(s) address ("" when there is none): what lies between "//" and the first "/", "?" or
// "#", without a port.
std::string_view HostOf(std::string_view rest) {
    // With no such character find_first_of gives npos and the whole text is taken.
    // "example.org:8080/a" becomes "example.org:8080" here and "example.org" after the port is
    // cut.
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // A bracketed IPv6 host contains colons itself, so it is cut after "]": "[::1]:8080" gives
    // "[::1]". Without a "]", npos + 1 wraps to 0 and the host comes out empty, which IsWebAddress
    // refuses.
    if (!authority.empty() && authority.front() == '[') return authority.substr(0, authority.find(']') + 1);
    return authority.substr(0, authority.find(':'));
}

// localhost, [::1] or a dotted IPv4 address in 127/8 (not a name that merely starts with "127.").
bool IsThisMachine(std::string_view host) {
    if (host == "localhost" || host == "[::1]") return true;
    if (host.substr(0, 4) != "127.") return false;
    int dots = 0;
    for (char c : host) {
        if (c == '.')
            ++dots;
        else if (c < '0' || c > '9')
            return false;
    }
    return dots == 3;
}

// Addresses the game talks to travel encrypted and checked: https, or plain http only to this machine (a local
// test server). An address carrying a user name or password is refused: that would be a secret in plain view.
bool IsWebAddress(std::string_view s) {
    // Read as unsigned so that bytes from 0x80 up do not turn negative where char is signed and
    // get refused as control characters.
    for (unsigned char c : s)
        if (c <= 0x20 || c == 0x7f) return false;
    std::string_view rest;
    bool secure = s.substr(0, 8) == "https://";
    if (secure)
        rest = s.substr(8);
    else if (s.substr(0, 7) == "http://")
        rest = s.substr(7);
    else
        return false;
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) return false;
    std::string_view host = HostOf(rest);
    if (host.empty() || host == "[]") return false;
    return secure || IsThisMachine(host);
}

constexpr const char* kAddressForm = "not an https address (plain http only to this machine, no user name or "
                                     "password); ignored";

// Holds the document by reference and must not outlive it. `problems` may be null, in which case
// faults are skipped without a report.
struct Reader {
    const json& doc;
    std::vector<std::string>* problems;

    void Problem(const std::string& key, const char* what) {
        if (problems) problems->push_back(key + ": " + what);
    }
    // Answers nothing both for a missing entry and for one of the wrong kind, but reports only the
    // second.
    std::optional<std::string> String(const std::string& key) {
        auto it = doc.find(key);
        if (it == doc.end()) return std::nullopt;
        if (!it->is_string()) {
            Problem(key, "expected text; the default is kept");
            return std::nullopt;
        }
        return it->get<std::string>();
    }
    // A string that must pass `valid`; an empty one means "not set" and is always accepted.
    void Checked(const std::string& key, std::string& field, bool (*valid)(std::string_view), const char* form) {
        // A missing or refused entry leaves the field at its default, while an empty string
        // overwrites it: "direct_ads_placement_id": "" clears "video".
        auto value = String(key);
        if (!value) return;
        if (!value->empty() && !valid(*value)) {
            Problem(key, form);
            return;
        }
        field = *value;
    }
    void Bool(const std::string& key, bool& field) {
        auto it = doc.find(key);
        if (it == doc.end()) return;
        if (!it->is_boolean()) {
            Problem(key, "expected true or false; the default is kept");
            return;
        }
        field = it->get<bool>();
    }
};

struct Holder {
    // Means "do not load on Get", not "a file was found": Reload sets it even when there is no
    // file, and Set does too.
    bool loaded = false;
    ServiceSettings settings;
};
Holder& H() {
    static Holder h;
    return h;
}

}  // namespace

ServiceSettings ServiceSettings::Parse(std::string_view text, std::vector<std::string>* problems) {
    ServiceSettings s;
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        if (problems) problems->push_back("the settings are not a JSON object; every default is kept");
        return s;
    }
    Reader r{doc, problems};
    r.Checked("suggestion_box_url", s.suggestionBoxUrl, IsWebAddress, kAddressForm);
    if (!s.suggestionBoxUrl.empty() && s.suggestionBoxUrl.back() != '/') s.suggestionBoxUrl += '/';
    r.Checked("remote_config_url", s.remoteConfigUrl, IsWebAddress, kAddressForm);
    r.Checked("privacy_policy_url", s.privacyPolicyUrl, IsWebAddress, kAddressForm);
    r.Checked("website_url", s.websiteUrl, IsWebAddress, kAddressForm);
    // Checks only the form of the path, without control characters and at most 4096 bytes; whether
    // the file exists is not looked at here.
    r.Checked("trusted_certificates", s.trustedCertificates,
              [](std::string_view v) {
                  for (unsigned char c : v)
                      if (c < 0x20 || c == 0x7f) return false;
                  return v.size() <= 4096;
              },
              "not a file name; ignored");
    // Checked writes to a plain string, so the key passes through a local one. When the entry is
    // absent or refused it stays empty, the same as an unset Secret.
    std::string key;
    r.Checked("mediation_sdk_key", key,
              [](std::string_view v) { return v.size() == 86 && AllOf(v, IsKeyChar); },
              "not 86 letters, digits or underscores; ignored");
    s.mediationSdkKey = Secret(std::move(key));
    r.Checked("mediation_ad_unit_id", s.mediationAdUnitId,
              [](std::string_view v) { return v.size() == 16 && AllOf(v, IsLowerHex); },
              "not 16 lower-case hexadecimal digits; ignored");
    r.Checked("direct_ads_game_id", s.directAdsGameId,
              [](std::string_view v) { return v.size() == 7 && AllOf(v, IsDigit); }, "not 7 digits; ignored");
    r.Checked("direct_ads_placement_id", s.directAdsPlacementId,
              [](std::string_view v) { return v.size() <= 32 && AllOf(v, IsLowerLetter); },
              "not a short lower-case word; ignored");
    r.Checked("direct_ads_switch_key", s.directAdsSwitchKey, [](std::string_view v) { return v.size() <= 64; },
              "longer than 64 characters; ignored");
    r.Bool("consent_required", s.consentRequired);
    r.Bool("offline", s.offline);
    // All or nothing: the four names are checked before the first is copied, so ["a", "b", "",
    // "d"] keeps all four defaults rather than a mixture. In the check, is_string comes first
    // because get would throw on another kind.
    if (auto it = doc.find("analytics_consent_keys"); it != doc.end()) {
        bool good = it->is_array() && it->size() == 4;
        if (good)
            for (const json& k : *it) good = good && k.is_string() && !k.get<std::string>().empty();
        if (good)
            for (size_t i = 0; i < 4; ++i) s.analyticsConsentKeys[i] = (*it)[i].get<std::string>();
        else
            r.Problem("analytics_consent_keys", "expected four names; the defaults are kept");
    }
    // An entry read above must be listed here too, or it would be applied and also reported as
    // unknown.
    static const char* kKnown[] = {"suggestion_box_url", "remote_config_url", "privacy_policy_url", "website_url",
                                   "trusted_certificates",
                                   "mediation_sdk_key", "mediation_ad_unit_id", "direct_ads_game_id",
                                   "direct_ads_placement_id", "direct_ads_switch_key", "consent_required",
                                   "offline", "analytics_consent_keys"};
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        bool known = false;
        for (const char* k : kKnown) known = known || it.key() == k;
        if (!known) r.Problem(it.key(), "unknown entry; ignored");
    }
    return s;
}

const ServiceSettings& ServiceSettings::Get() {
    if (!H().loaded) Reload();
    return H().settings;
}

void ServiceSettings::Reload() {
    Holder& h = H();
    // Set before the reading starts, so a Get made during the load returns the defaults instead of
    // calling Reload again.
    h.loaded = true;
    // Put back first, so that with no readable file the defaults are in force and not the values
    // of an earlier load.
    h.settings = ServiceSettings{};
    auto path = Files::Join(DataFolder::Path(), kFileName);
    auto bytes = path ? Files::ReadAll(*path) : std::nullopt;
    if (bytes) {
        std::vector<std::string> problems;
        h.settings = Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &problems);
        for (const std::string& p : problems) Log::Warning("settings file \"{}\": {}", *path, p);
        // The file is where the SDK key lives: say so when other users of the machine can read it.
        struct stat info {};
        // Any group or other permission bit counts, not just reading: mode 0600 passes quietly,
        // 0640 and 0610 bring the warning.
        if (!h.settings.mediationSdkKey.empty() && stat(path->c_str(), &info) == 0 &&
            (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
            Log::Warning("settings file \"{}\" holds a secret and other users can read it; make it private "
                         "(chmod 600)", *path);
    }
    // Outside the block above on purpose: without a file the default false is still passed on and
    // lifts an offline state set by earlier settings.
    Network::SetForcedOffline(h.settings.offline);
}

// Takes the values as they are, without Parse's checks. Marking them loaded keeps the next Get
// from replacing them with the file's.
void ServiceSettings::Set(ServiceSettings settings) {
    H().loaded = true;
    H().settings = std::move(settings);
    Network::SetForcedOffline(H().settings.offline);
}

}  // namespace engine
