/*
 * Keeps the analytics switches and the recorded events in one shared state, and appends accepted
 * events to a log in the data folder. An event enters through CustomEvent, which checks the
 * switches, may drop the parameters and stores it; WriteToLog then writes that stored copy. Enable
 * analytics before calling ResumeInitialization: the session event passes the same checks and is
 * not tried again if refused.
 */
#include "platform/services/analytics.h"
#include "platform/scene/log.h"
#include "platform/storage/data_folder.h"
#include <nlohmann/json.hpp>
#include <chrono>
#include <fstream>

namespace engine {

namespace {
struct AnalyticsState {
    bool enabled = false;
    bool limitUserTracking = false;
    bool deviceStats = false;
    bool performanceReporting = false;
    bool initializeOnStartup = false;  // the game decides after asking for consent
    bool initialized = false;
    std::vector<AnalyticsEvent> events;
};
AnalyticsState& A() {
    static AnalyticsState a;
    return a;
}
constexpr size_t kMaxEvents = 10000;  // a long session keeps the newest ones

// One line of the log: the time, the event's name and (unless tracking is limited) its parameters.
void WriteToLog(const AnalyticsEvent& event) {
    auto path = Files::Join(DataFolder::Path(), Analytics::kLogFileName);
    // Without a path the event stays in memory only, and CustomEvent still reports it as recorded.
    if (!path) return;
    nlohmann::json line = {
        {"time", std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch()).count()},
        {"event", event.name}};
    nlohmann::json parameters = nlohmann::json::object();
    // A name given twice keeps its last value here, while the event in memory keeps both pairs.
    for (const auto& [name, value] : event.parameters) parameters[name] = value;
    if (!parameters.empty()) line["parameters"] = std::move(parameters);
    std::ofstream out(*path, std::ios::app);
    // The replace handler substitutes invalid UTF-8; the default handler would throw out of
    // CustomEvent.
    out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    if (!out) Log::Warning("analytics: cannot write to \"{}\"", *path);
}
}  // namespace

void Analytics::SetEnabled(bool on) { A().enabled = on; }
bool Analytics::enabled() { return A().enabled; }
void Analytics::SetLimitUserTracking(bool on) { A().limitUserTracking = on; }
bool Analytics::limitUserTracking() { return A().limitUserTracking; }
void Analytics::SetDeviceStatsEnabled(bool on) { A().deviceStats = on; }
bool Analytics::deviceStatsEnabled() { return A().deviceStats; }
void Analytics::SetPerformanceReportingEnabled(bool on) { A().performanceReporting = on; }
bool Analytics::performanceReportingEnabled() { return A().performanceReporting; }
void Analytics::SetInitializeOnStartup(bool on) { A().initializeOnStartup = on; }
bool Analytics::initializeOnStartup() { return A().initializeOnStartup; }
void Analytics::ResumeInitialization() {
    // Read before the flag is set, since isInitialized() is true from then on and the session
    // event would never be sent.
    bool first = !isInitialized();
    A().initialized = true;
    if (first) CustomEvent("sessionStart");
}
bool Analytics::isInitialized() { return A().initialized || A().initializeOnStartup; }

bool Analytics::CustomEvent(const std::string& name,
                            const std::vector<std::pair<std::string, std::string>>& parameters) {
    AnalyticsState& a = A();
    if (!a.enabled || !isInitialized() || name.empty()) return false;
    if (a.events.size() >= kMaxEvents) a.events.erase(a.events.begin());
    // The switch counts at recording time: limiting tracking later leaves the parameters of
    // earlier events in place.
    a.events.push_back({name, a.limitUserTracking ? std::vector<std::pair<std::string, std::string>>{} : parameters});
    WriteToLog(a.events.back());
    return true;
}

const std::vector<AnalyticsEvent>& Analytics::RecordedEvents() { return A().events; }
void Analytics::Reset() { A() = AnalyticsState{}; }

}  // namespace engine
