/*
 * Checks URL coding, reachability rules, browser launching and locale naming, mostly with tables
 * of cases whose failures print the input or a label. The code under test keeps process-wide
 * state: a reachability override, an offline switch, an open handler and a launcher path. The
 * reachability and browser tests put these back in their closing lines, so a later test in the
 * same process does not inherit them. The launcher test runs a real script and waits for what it
 * wrote.
 */
#include "platform/net/network.h"
#include "platform/net/url.h"
#include <gtest/gtest.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace engine;

TEST(Url, EncodesEverythingButUnreservedCharacters) {
    struct Case { std::string text, encoded; };
    // Coding works on bytes, not characters: "я" is two bytes in UTF-8 and so becomes two escapes.
    // The row with the zero byte passes an explicit length, because a string built from a plain
    // literal would stop at that byte.
    for (const Case& c : {Case{"plain-text_1.0~", "plain-text_1.0~"}, Case{"a b", "a%20b"}, Case{"&", "%26"},
                          Case{"#", "%23"}, Case{"=", "%3D"}, Case{"?", "%3F"}, Case{"'", "%27"}, Case{"%", "%25"},
                          Case{"+", "%2B"}, Case{"/", "%2F"}, Case{"\r\n", "%0D%0A"},
                          Case{std::string("\0x", 2), "%00x"}, Case{"я", "%D1%8F"}, Case{"", ""}}) {
        EXPECT_EQ(UrlEncode(c.text), c.encoded) << "text \"" << c.text << "\"";
        EXPECT_EQ(UrlDecode(c.encoded), c.text) << c.encoded;
    }
    // A cut-off or non-hex escape makes the whole decode fail, even after good text as in "abc%2".
    // The failure must differ from a decoded empty string, which the last row above accepts.
    for (const char* broken : {"%", "%4", "%G1", "abc%2"}) EXPECT_FALSE(UrlDecode(broken)) << broken;
    // Separators inside a value are escaped, so "a&b=c" stays one value and cannot be read as
    // another pair. Pairs keep the order given.
    EXPECT_EQ(BuildQuery({{"id", "12"}, {"vote", "-1"}, {"q", "a&b=c"}}), "id=12&vote=-1&q=a%26b%3Dc");
}

TEST(Network, ReachabilityFollowsTheInterfacesAndTheOfflineSwitch) {
    using R = NetworkReachability;
    struct Case { const char* name; std::vector<NetworkInterfaceInfo> interfaces; R expected; };
    // The flags vary one at a time: the third is set for loopback only, the second is off for the
    // unplugged cable, and the fourth is off while there is no address.
    const NetworkInterfaceInfo lo{"lo", true, true, true, true};
    const NetworkInterfaceInfo eth{"eth0", true, true, false, true};
    const NetworkInterfaceInfo ethDown{"eth0", true, false, false, true};
    const NetworkInterfaceInfo ethNoAddress{"eth0", true, true, false, false};
    // These two carry identical flags, so only the interface name can tell mobile data from wifi.
    // The table lists wwan first when both are present, so taking the first usable interface would
    // not pass.
    const NetworkInterfaceInfo wwan{"wwan0", true, true, false, true};
    const NetworkInterfaceInfo wlan{"wlan0", true, true, false, true};
    for (const Case& c : {Case{"loopback only", {lo}, R::NotReachable},
                          Case{"cable", {lo, eth}, R::ViaLocalAreaNetwork},
                          Case{"cable unplugged", {lo, ethDown}, R::NotReachable},
                          Case{"no address yet", {lo, ethNoAddress}, R::NotReachable},
                          Case{"mobile data", {lo, wwan}, R::ViaCarrierDataNetwork},
                          Case{"wifi beats mobile data", {wwan, wlan}, R::ViaLocalAreaNetwork},
                          Case{"nothing", {}, R::NotReachable}})
        EXPECT_EQ(Network::Classify(c.interfaces), c.expected) << c.name;

    // The system's own answer is one of the three, and lists the loopback interface at least.
    auto system = Network::ListInterfaces();
    bool sawLoopback = false;
    for (auto& i : system) sawLoopback |= i.loopback;
    EXPECT_TRUE(sawLoopback);

    // The override replaces the host's real answer, so these checks do not depend on the machine's
    // network. Lifting the offline switch must reveal the override again, not discard it.
    Network::SetOverride(R::ViaLocalAreaNetwork);
    EXPECT_TRUE(Network::isPotentiallyConnected());
    Network::SetForcedOffline(true);
    EXPECT_EQ(Network::reachability(), R::NotReachable) << "forced offline wins";
    EXPECT_FALSE(Network::isPotentiallyConnected());
    Network::SetForcedOffline(false);
    EXPECT_EQ(Network::reachability(), R::ViaLocalAreaNetwork);
    Network::SetOverride(std::nullopt);
}

TEST(Browser, OpensOnlyPlainAddressesThroughTheHandler) {
    std::vector<std::string> opened;
    // The handler stands in for a real browser and records what reaches it.
    Browser::SetOpenHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    struct Case { const char* url; bool accepted; };
    for (auto c : {Case{"https://example.org/privacy", true}, Case{"http://example.org/a?b=c&d=e", true},
                   Case{"mailto:team@example.org", true}, Case{"file:///etc/passwd", false},
                   Case{"javascript:alert(1)", false}, Case{"https://example.org/a b", false},
                   Case{"https://example.org/\n--flag", false}, Case{"", false}, Case{"--help", false}})
        EXPECT_EQ(Browser::OpenURL(c.url), c.accepted) << c.url;
    // Comparing the whole list shows that refused addresses were stopped before the handler, not
    // merely reported as false afterwards.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/privacy", "http://example.org/a?b=c&d=e",
                                                "mailto:team@example.org"}));
    // The handler holds a reference to the local vector, so it must not outlive this test.
    Browser::SetOpenHandler(nullptr);
}

TEST(Browser, TheLauncherGetsTheAddressAsOneArgumentWithNoShell) {
    namespace fs = std::filesystem;
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array.
    char pattern[] = "/tmp/korvane-browser-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string launcher = dir + "/launcher", out = dir + "/argument", marker = dir + "/injected";
    {
        // The inner scope flushes and closes the script before it is run; Linux refuses to execute
        // a file still open for writing.
        std::ofstream script(launcher);
        // The script records its argument count, a bar and its first argument.
        script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out << "'\n";
    }
    fs::permissions(launcher, fs::perms::owner_all);
    Browser::SetLauncher(launcher);
    const std::string url = "https://example.org/?q=$(touch" "%20" + marker + ")&x=`touch%20" + marker + "`;touch";
    ASSERT_TRUE(Browser::OpenURL(url));
    // The launched program may finish after OpenURL returns, so the output is polled for up to
    // five seconds. A file that is absent or still empty reads as "not yet".
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::string seen;
    while (std::chrono::steady_clock::now() < until) {
        std::ifstream in(out);
        std::stringstream ss;
        ss << in.rdbuf();
        seen = ss.str();
        if (!seen.empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(seen, "1|" + url);
    EXPECT_FALSE(fs::exists(marker)) << "nothing in the address ran";

    Browser::SetLauncher(dir + "/no-such-program");
    EXPECT_FALSE(Browser::OpenURL("https://example.org/")) << "a launcher that cannot start is reported";
    Browser::SetLauncher("xdg-open");
    fs::remove_all(dir);
}

TEST(DeviceLanguage, NamesTheLanguageOfTheLocale) {
    struct Case { const char* locale; const char* language; };
    // Encoding and modifier suffixes do not matter, nor does letter case. Only Chinese needs the
    // region, to choose between its two scripts.
    for (auto c : {Case{"ru_RU.UTF-8", "Russian"}, Case{"ru", "Russian"}, Case{"en_US.UTF-8", "English"},
                   Case{"en_GB", "English"}, Case{"C", "English"}, Case{"POSIX", "English"},
                   Case{"C.UTF-8", "English"}, Case{"de_DE@euro", "German"}, Case{"uk_UA.UTF-8", "Ukrainian"},
                   Case{"pt_BR", "Portuguese"}, Case{"zh_CN.UTF-8", "ChineseSimplified"},
                   Case{"zh_TW.UTF-8", "ChineseTraditional"}, Case{"be_BY", "Belarusian"}, Case{"xx_YY", "Unknown"},
                   Case{"", "Unknown"}, Case{"RU_ru", "Russian"}})
        EXPECT_EQ(DeviceLanguage::FromLocale(c.locale), c.language) << c.locale;

    struct Env { const char* languageList; const char* lcAll; const char* lcMessages; const char* lang; const char* language; };
    // LC_ALL beats LC_MESSAGES, which beats LANG. The LANGUAGE list comes before them unless the
    // locale is "C", and a list with no known entry falls back to the locale, so "xx:yy" with
    // de_AT gives German.
    for (auto e : {Env{nullptr, nullptr, nullptr, "ru_RU.UTF-8", "Russian"},
                   Env{nullptr, "de_DE", nullptr, "ru_RU.UTF-8", "German"},
                   Env{nullptr, nullptr, "fr_FR", "ru_RU.UTF-8", "French"},
                   Env{"ru:en", nullptr, nullptr, "en_US.UTF-8", "Russian"},
                   Env{"ru", "C", nullptr, nullptr, "English"}, Env{"xx:yy", nullptr, nullptr, "de_AT", "German"},
                   Env{nullptr, nullptr, nullptr, nullptr, "English"}}) {
        // Null has to unset the variable, or a value from the previous row or the host would leak
        // into this one.
        auto set = [](const char* name, const char* value) {
            if (value) setenv(name, value, 1); else unsetenv(name);
        };
        set("LANGUAGE", e.languageList);
        set("LC_ALL", e.lcAll);
        set("LC_MESSAGES", e.lcMessages);
        set("LANG", e.lang);
        EXPECT_EQ(DeviceLanguage::Detect(), e.language)
            << (e.languageList ? e.languageList : "-") << " " << (e.lcAll ? e.lcAll : "-") << " " << (e.lcMessages ? e.lcMessages : "-") << " " << (e.lang ? e.lang : "-");
    }
}
