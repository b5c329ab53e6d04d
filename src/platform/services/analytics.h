#pragma once
// The analytics stand-in: the switches the game sets from the player's consent choices and the start-up control.
// Events are kept in memory (a developer can read them back), and only while analytics is enabled and initialised;
// nothing leaves the device.
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct AnalyticsEvent {
    std::string name;
    std::vector<std::pair<std::string, std::string>> parameters;
};

class Analytics {
public:
    static void SetEnabled(bool on);
    static bool enabled();
    static void SetLimitUserTracking(bool on);  // anonymous data only
    static bool limitUserTracking();
    static void SetDeviceStatsEnabled(bool on);
    static bool deviceStatsEnabled();
    static void SetPerformanceReportingEnabled(bool on);
    static bool performanceReportingEnabled();

    // Whether the service starts by itself at launch; off, it waits for ResumeInitialization.
    static void SetInitializeOnStartup(bool on);
    static bool initializeOnStartup();
    static void ResumeInitialization();
    static bool isInitialized();

    // Records the event when analytics is enabled and initialised; returns whether it was recorded. With user
    // tracking limited, parameters are dropped.
    static bool CustomEvent(const std::string& name,
                            const std::vector<std::pair<std::string, std::string>>& parameters = {});
    static const std::vector<AnalyticsEvent>& RecordedEvents();
    static void Reset();  // tests
};

}  // namespace engine
