/*
 * Answers three questions about the device: which kind of network it has, how to open an address
 * in a browser, and which language the player uses. Reachability comes from the system's interface
 * list, reduced to one value and cached briefly, unless a setting overrules it. Opening an address
 * checks its form, then hands it to an installed handler or starts a helper program. Language
 * detection gathers locale names from the platform or the environment and turns them into language
 * names through one table.
 */
#include "platform/net/network.h"
#include "platform/scene/log.h"
#include <SDL.h>
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace engine {

// ---- reachability ----

namespace {
// The forced switch and the override sit beside the cached value and never change it, so lifting
// them brings back the measured answer.
struct ReachabilityState {
    bool forcedOffline = false;
    std::optional<NetworkReachability> override;
    NetworkReachability cached = NetworkReachability::NotReachable;
    std::chrono::steady_clock::time_point readAt{};
    bool haveCache = false;
};
// Created on first use, so it is ready even when code that runs before main() asks.
ReachabilityState& R() {
    static ReachabilityState r;
    return r;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool IsCarrierInterface(std::string_view name) {
    return StartsWith(name, "wwan") || StartsWith(name, "rmnet") || StartsWith(name, "ccmni") ||
           StartsWith(name, "pdp");
}
}  // namespace

// A local network beats a carrier whatever the order of the list: with wwan0 first and wlan0
// second, the carrier is only remembered and the loop goes on to return ViaLocalAreaNetwork. A
// usable interface whose name isn't a known carrier prefix counts as local, wired ones included.
NetworkReachability Network::Classify(const std::vector<NetworkInterfaceInfo>& interfaces) {
    bool carrier = false;
    for (const NetworkInterfaceInfo& i : interfaces) {
        if (!i.up || !i.running || i.loopback || !i.hasRoutableAddress) continue;
        if (IsCarrierInterface(i.name))
            carrier = true;
        else
            return NetworkReachability::ViaLocalAreaNetwork;
    }
    return carrier ? NetworkReachability::ViaCarrierDataNetwork : NetworkReachability::NotReachable;
}

std::vector<NetworkInterfaceInfo> Network::ListInterfaces() {
    std::vector<NetworkInterfaceInfo> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return out;
    // The system gives one entry per address, so an interface with both IPv4 and IPv6 appears
    // several times. Entries with the same name are merged into one record.
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_name) continue;
        NetworkInterfaceInfo* info = nullptr;
        for (auto& i : out)
            if (i.name == a->ifa_name) info = &i;
        if (!info) {
            out.push_back({a->ifa_name, false, false, false, false});
            // This pointer is good only for the current pass, since a later push_back may move the
            // records; it is looked up afresh for each entry.
            info = &out.back();
        }
        info->up = (a->ifa_flags & IFF_UP) != 0;
        info->running = (a->ifa_flags & IFF_RUNNING) != 0;
        info->loopback = (a->ifa_flags & IFF_LOOPBACK) != 0;
        // An interface without an address still keeps its record and flags, only with no routable
        // address.
        if (!a->ifa_addr) continue;
        if (a->ifa_addr->sa_family == AF_INET) {
            uint32_t addr = ntohl(reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr.s_addr);
            bool linkLocal = (addr >> 16) == 0xA9FE;  // 169.254/16: no network answered
            // The flag is only ever raised, so a link-local address listed later doesn't undo a
            // routable one.
            if (!linkLocal) info->hasRoutableAddress = true;
        } else if (a->ifa_addr->sa_family == AF_INET6) {
            const in6_addr& addr = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr)->sin6_addr;
            if (!IN6_IS_ADDR_LINKLOCAL(&addr) && !IN6_IS_ADDR_LOOPBACK(&addr)) info->hasRoutableAddress = true;
        }
    }
    freeifaddrs(list);
    return out;
}

NetworkReachability Network::reachability() {
    ReachabilityState& r = R();
    // The player's switch comes first, so even an override that claims a network can't beat it.
    if (r.forcedOffline) return NetworkReachability::NotReachable;
    if (r.override) return *r.override;
    auto now = std::chrono::steady_clock::now();
    // Listing interfaces means asking the system, so callers within a second share one answer, and
    // a change may show up to a second late. haveCache marks the first call, as the initial readAt
    // is no real reading. A failed listing gives an empty list and so NotReachable.
    if (!r.haveCache || now - r.readAt > std::chrono::seconds(1)) {
        r.cached = Classify(ListInterfaces());
        r.readAt = now;
        r.haveCache = true;
    }
    return r.cached;
}

void Network::SetForcedOffline(bool offline) { R().forcedOffline = offline; }
bool Network::forcedOffline() { return R().forcedOffline; }
void Network::SetOverride(std::optional<NetworkReachability> value) { R().override = value; }

// ---- browser ----

namespace {
struct BrowserState {
    std::function<bool(const std::string&)> handler;
    std::string launcher = "xdg-open";
};
BrowserState& B() {
    static BrowserState b;
    return b;
}

bool AcceptableAddress(const std::string& url) {
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return StartsWith(url, "https://") || StartsWith(url, "http://") || StartsWith(url, "mailto:");
}
}  // namespace

void Browser::SetOpenHandler(std::function<bool(const std::string&)> handler) { B().handler = std::move(handler); }
void Browser::SetLauncher(std::string program) { B().launcher = std::move(program); }

bool Browser::OpenURL(const std::string& url) {
    if (!AcceptableAddress(url)) {
        Log::Warning("not opening an address that is not a plain http, https or mailto address");
        return false;
    }
    // The handler replaces the launcher completely, and its result is the answer. It runs after
    // the check, so it sees only accepted addresses.
    if (B().handler) return B().handler(url);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The helper gets /dev/null as input, output and error, so it neither reads the game's
    // terminal nor writes into its log.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string program = B().launcher;
    std::string argument = url;
    // The address is a single argument and no shell is involved, so characters such as & and ?
    // arrive as they are. The local copies exist because argv wants writable strings.
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself and does not set errno, hence strerror(rc).
    if (rc != 0) {
        Log::Warning("could not start \"{}\" to open an address: {}", program, std::strerror(rc));
        return false;
    }
    // The browser helper is reaped when it ends, so it never lingers as a zombie; nothing waits for it.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait with EINTR, and then it must be repeated or the child
        // would stay unreaped. The thread holds only a copy of the pid, so it may outlast this
        // call.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    // True means that the helper was started, not that a page was shown.
    return true;
}

// ---- device language ----

std::string DeviceLanguage::FromLocale(std::string_view locale) {
    if (locale.empty()) return "Unknown";
    if (locale == "C" || locale == "POSIX" || StartsWith(locale, "C.")) return "English";
    // Cuts at the first separator: "pt_BR.UTF-8" gives the code "pt" and the region "BR", while
    // "de" has no separator and is used whole.
    size_t end = locale.find_first_of("_.@-");
    std::string code(locale.substr(0, end));
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Only "_" and "-" introduce a region; after "." comes an encoding and after "@" a variant, so
    // "zh.UTF-8" has no region.
    std::string_view region = end != std::string_view::npos && locale[end] != '.' && locale[end] != '@'
                                  ? locale.substr(end + 1, 2)
                                  : std::string_view();
    if (code == "zh") {
        // Chinese is split by script, not by code. "zh_TW" is recognised by its region;
        // "zh-Hant-HK" yields "Ha" as region and is recognised by "Hant". The rest, "zh" alone
        // included, counts as simplified.
        bool traditional = region == "TW" || region == "HK" || region == "MO" || locale.find("Hant") != locale.npos;
        return traditional ? "ChineseTraditional" : "ChineseSimplified";
    }
    struct Entry { const char* code; const char* name; };
    // Several codes may share a name: "iw" and "in" are the old codes for Hebrew and Indonesian,
    // and "nb" and "nn" are the two written forms of Norwegian.
    static const Entry kLanguages[] = {
        {"af", "Afrikaans"}, {"ar", "Arabic"},     {"eu", "Basque"},    {"be", "Belarusian"}, {"bg", "Bulgarian"},
        {"ca", "Catalan"},   {"cs", "Czech"},      {"da", "Danish"},    {"nl", "Dutch"},      {"en", "English"},
        {"et", "Estonian"},  {"fo", "Faroese"},    {"fi", "Finnish"},   {"fr", "French"},     {"de", "German"},
        {"el", "Greek"},     {"he", "Hebrew"},     {"iw", "Hebrew"},    {"hu", "Hungarian"},  {"is", "Icelandic"},
        {"id", "Indonesian"}, {"in", "Indonesian"}, {"it", "Italian"},  {"ja", "Japanese"},   {"ko", "Korean"},
        {"lv", "Latvian"},   {"lt", "Lithuanian"}, {"no", "Norwegian"}, {"nb", "Norwegian"},  {"nn", "Norwegian"},
        {"pl", "Polish"},    {"pt", "Portuguese"}, {"ro", "Romanian"},  {"ru", "Russian"},    {"sh", "SerboCroatian"},
        {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"}, {"bs", "SerboCroatian"}, {"sk", "Slovak"},
        {"sl", "Slovenian"}, {"es", "Spanish"},    {"sv", "Swedish"},   {"th", "Thai"},       {"tr", "Turkish"},
        {"uk", "Ukrainian"}, {"vi", "Vietnamese"}, {"hi", "Hindi"},
    };
    for (const Entry& e : kLanguages)
        if (code == e.code) return e.name;
    return "Unknown";
}

std::string DeviceLanguage::Detect() {
#if defined(__ANDROID__) || defined(__APPLE__)
    // A phone's (or a Mac's) language setting, as the platform lists it, the player's first choice first.
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string language;
        // SDL ends its list with an entry whose language is null, so an empty list is caught here.
        // The country may be missing as well and is then left out of the tag.
        if (locales[0].language) {
            std::string tag = locales[0].language;
            if (locales[0].country) tag += std::string("_") + locales[0].country;
            language = FromLocale(tag);
        }
        SDL_free(locales);
        // A language outside the table doesn't end the search; the environment below gets its
        // turn.
        if (!language.empty() && language != "Unknown") return language;
    }
#endif
    // The locale for messages: the first of LC_ALL, LC_MESSAGES and LANG that is set. LANGUAGE, a list of
    // preferred languages ("ru:en"), overrides it unless the locale is plain C, as gettext has it.
    const char* locale = nullptr;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable set to nothing counts as unset, so an empty LC_ALL lets LANG through.
        if (value && *value) {
            locale = value;
            break;
        }
    }
    if (!locale) return "English";
    std::string_view messages(locale);
    bool plainC = messages == "C" || messages == "POSIX" || StartsWith(messages, "C.");
    const char* list = std::getenv("LANGUAGE");
    if (list && *list && !plainC) {
        std::string_view first(list);
        // Only the first entry counts: "ru:en" gives "ru" and so Russian. If the table doesn't
        // know it, the locale found above decides.
        std::string fromList = FromLocale(first.substr(0, first.find(':')));
        if (fromList != "Unknown") return fromList;
    }
    return FromLocale(messages);
}

}  // namespace engine
