#pragma once
// The analytics stand-in: the switches the game sets from the player's consent choices and the start-up control.
// Events are recorded only while analytics is enabled and initialised: kept in memory, and written one JSON object
// a line to "analytics.log" in the data folder, where a developer (or the player) can read them. Nothing leaves
// the device. Starting (ResumeInitialization, or a start at launch) records a "sessionStart" event.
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
    static constexpr const char* kLogFileName = "analytics.log";
    static void Reset();  // tests
};

}  // namespace engine
