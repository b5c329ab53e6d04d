#pragma once
// What the device says about the outside world: whether a network is reachable (as the system reports its network
// interfaces — no connection is tried), opening an address in the player's browser, and the device language.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class NetworkReachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

// One network interface as the system lists it.
struct NetworkInterfaceInfo {
    std::string name;
    bool up = false;
    bool running = false;
    bool loopback = false;
    bool hasRoutableAddress = false;  // an IPv4 address outside 169.254/16, or a global IPv6 one
};

class Network {
public:
    // Reachability as the system reports it; re-read at most once a second. "Offline" forced in the settings
    // (SetForcedOffline) always answers NotReachable.
    static NetworkReachability reachability();
    static bool isPotentiallyConnected() { return reachability() != NetworkReachability::NotReachable; }
    static void SetForcedOffline(bool offline);
    static bool forcedOffline();
    // Replaces what the system says (tests; a settings switch); nothing restores it.
    static void SetOverride(std::optional<NetworkReachability> value);
    // The rule applied to the system's list: a running, non-loopback interface with a routable address makes the
    // network reachable; mobile-data interfaces (wwan*, rmnet*, ccmni*, pdp*) count as the carrier network when no
    // other interface qualifies.
    static NetworkReachability Classify(const std::vector<NetworkInterfaceInfo>& interfaces);
    static std::vector<NetworkInterfaceInfo> ListInterfaces();
};

class Browser {
public:
    // Opens `url` (http, https or mailto) in the player's browser, started directly with the address as its one
    // argument (no shell ever sees it). Refused (false, with a log line) for other schemes, control characters or
    // spaces, or when no browser could be started.
    static bool OpenURL(const std::string& url);
    // Replaces the launch (tests, or a platform with its own way): the handler gets each accepted address.
    static void SetOpenHandler(std::function<bool(const std::string&)> handler);
    // The program started with the address ("xdg-open" unless changed).
    static void SetLauncher(std::string program);
};

class DeviceLanguage {
public:
    // The language the device is set to, by its English name ("English", "Russian", "German", …, "Unknown"). On
    // a phone, the platform's first preferred locale; on a desktop, the first of LC_ALL, LC_MESSAGES and LANG that
    // is set, unless LANGUAGE lists a preferred language first ("ru:en") and the locale is not plain C, as gettext
    // has it. "C" and "POSIX" are English; nothing set is English.
    static std::string Detect();
    // The same for one locale name such as "ru_RU.UTF-8", "pt_BR" or "uk".
    static std::string FromLocale(std::string_view locale);
};

}  // namespace engine
