/*
 * Fetches a JSON object over HTTP, keeps the last good one and converts its entries at each
 * lookup. FetchConfigs numbers the fetch and marks it pending; the answer goes through Apply,
 * which checks and stores the document, and then Finish, which announces the outcome. The number
 * ties an answer to its fetch, so one overtaken by a newer fetch or by Clear changes nothing. The
 * state has no lock: fetches, answers and lookups are meant for the main thread.
 */
#include "platform/services/remote_config.h"
#include "platform/net/http_client.h"
#include "platform/scene/application.h"
#include "platform/scene/log.h"
#include "platform/services/main_thread_queue.h"
#include "platform/services/service_settings.h"
#include <nlohmann/json.hpp>
#include <cmath>
#include <limits>

namespace engine {

namespace {
using nlohmann::json;

struct ConfigState {
    json values = json::object();
    ConfigRequestStatus status = ConfigRequestStatus::None;
    HttpRequest request;
    uint64_t fetch = 0;  // number of the fetch under way; an older one's answer is dropped
};
ConfigState& C() {
    static ConfigState* c = new ConfigState;  // outlives everything that may hold its notification
    return *c;
}

// The status is stored before the event is raised, so a listener that reads lastStatus sees the
// outcome. The log line is for development builds, but the event is raised in every build.
void Finish(ConfigRequestStatus status, std::string error) {
    C().status = status;
    if (status == ConfigRequestStatus::Failed && Application::isDevelopmentBuild())
        Log::Warning("remote configuration not fetched: {}", error);
    ConfigResponse response{status, std::move(error)};
    RemoteConfig::FetchCompleted.Invoke(response);
}

void Apply(const HttpResponse& r) {
    if (!r.ok) {
        Finish(ConfigRequestStatus::Failed, r.error);
        return;
    }
    // The last argument turns exceptions off: a malformed body gives a discarded value, which the
    // next line tests.
    json doc = json::parse(r.body, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Finish(ConfigRequestStatus::Failed, "the remote configuration is not a JSON object");
        return;
    }
    // Replaces the whole document, with no merging: after {"a": 1}, a fetch of {"b": 2} leaves "a"
    // absent.
    C().values = std::move(doc);
    Finish(ConfigRequestStatus::Success, "");
}

// The pointer holds only until Apply or Clear replaces the values, so callers read it at once and
// do not keep it.
const json* Value(const std::string& key) {
    auto it = C().values.find(key);
    return it == C().values.end() ? nullptr : &*it;
}
}  // namespace

Event<const ConfigResponse&> RemoteConfig::FetchCompleted;

void RemoteConfig::FetchConfigs() { FetchConfigs(ServiceSettings::Get().remoteConfigUrl); }

void RemoteConfig::FetchConfigs(const std::string& url) {
    ConfigState& c = C();
    c.request.Cancel();
    c.status = ConfigRequestStatus::Pending;
    // Both callbacks capture this number. If fetch 1 is replaced, the counter is 2 when its answer
    // comes, 1 does not match, and the answer is dropped.
    uint64_t fetch = ++c.fetch;
    if (url.empty()) {
        // Posted rather than failed on the spot, so listeners are not called from inside
        // FetchConfigs and the caller sees Pending on return.
        MainThreadQueue::Post([fetch] {
            if (C().fetch == fetch) Finish(ConfigRequestStatus::Failed, "no remote configuration address is set");
        });
        return;
    }
    HttpOptions options;
    options.trustedCertificates = ServiceSettings::Get().trustedCertificates;
    options.maxBodyBytes = 256 * 1024;   // a settings document is a few lines
    c.request = Http::Get(
        url,
        [fetch](const HttpResponse& r) {
            if (C().fetch == fetch) Apply(r);
        },
        options);
}

ConfigRequestStatus RemoteConfig::lastStatus() { return C().status; }

bool RemoteConfig::HasKey(const std::string& key) { return Value(key) != nullptr; }

std::optional<int> RemoteConfig::TryGetInt(const std::string& key) {
    const json* v = Value(key);
    if (!v || !v->is_number()) return std::nullopt;
    if (v->is_number_integer()) {
        // The parser stores non-negative integers as unsigned, so they are compared as such:
        // 3000000000 is refused instead of wrapping to a negative int.
        if (v->is_number_unsigned()) {
            auto u = v->get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
            return static_cast<int>(u);
        }
        auto i = v->get<int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(i);
    }
    double d = v->get<double>();
    // The range is tested before the cast, since converting an out-of-range double to int is
    // undefined. 30.0 answers 30; 30.5 and 1e20 answer nothing.
    if (std::trunc(d) != d || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(d);
}

std::optional<bool> RemoteConfig::TryGetBool(const std::string& key) {
    const json* v = Value(key);
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

int RemoteConfig::GetInt(const std::string& key, int defaultValue) { return TryGetInt(key).value_or(defaultValue); }

float RemoteConfig::GetFloat(const std::string& key, float defaultValue) {
    const json* v = Value(key);
    return v && v->is_number() ? v->get<float>() : defaultValue;
}

bool RemoteConfig::GetBool(const std::string& key, bool defaultValue) { return TryGetBool(key).value_or(defaultValue); }

std::string RemoteConfig::GetString(const std::string& key, const std::string& defaultValue) {
    const json* v = Value(key);
    return v && v->is_string() ? v->get<std::string>() : defaultValue;
}

void RemoteConfig::Clear() {
    ConfigState& c = C();
    c.request.Cancel();
    c.values = json::object();
    c.status = ConfigRequestStatus::None;
    // Also drops a "no address" failure still waiting in the main-thread queue, which cancelling
    // the request does not reach.
    ++c.fetch;
}

}  // namespace engine
