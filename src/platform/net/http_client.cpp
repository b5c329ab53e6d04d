/*
 * Fetches URLs with HTTP GET through libcurl, without blocking the frame loop. Http::Get builds
 * one shared state per request and hands it to the client, which keeps it in its active list or,
 * when it could not start, in its failed list. Polling lets curl move data, turns finished
 * transfers into responses, and then runs the callbacks, failed starts first. The HttpRequest
 * given to the caller shares that state, and letting go of it before the result is delivered
 * cancels the request.
 */
#include "platform/net/http_client.h"
#include "platform/net/network.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/log.h"
#include <curl/curl.h>
#include <algorithm>
#include <cctype>
#include <vector>

namespace engine {

namespace detail {
// Owned jointly by the caller's HttpRequest and the client's lists. While `easy` is set, curl
// holds raw pointers into this record, so it must stay alive and in place until Release.
struct HttpRequestState {
    std::string url;
    HttpOptions options;
    Http::Callback callback;
    HttpResponse response;
    bool done = false;
    bool cancelled = false;
    bool tooLarge = false;
    CURL* easy = nullptr;
    std::string statusLine;  // the last "HTTP/…" line of the answer's head (redirects have several)
    char errorBuffer[CURL_ERROR_SIZE] = {};
};
}  // namespace detail

namespace {

using State = detail::HttpRequestState;

bool IsHttps(const std::string& url) {
    static const char kScheme[] = "https://";
    if (url.size() < 8) return false;
    for (size_t i = 0; i < 8; ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return false;
    return true;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* s = static_cast<State*>(user);
    size_t n = size * count;
    // The limit is inclusive: with a maximum of 10 and 8 bytes stored, a chunk of 2 is taken and
    // one of 3 is refused whole. What arrived earlier stays in the body.
    if (s->response.body.size() + n > s->options.maxBodyBytes) {
        s->tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    s->response.body.append(data, n);
    return n;
}

// curl passes one header line per call, without a terminating zero. Returning anything but the
// full size would abort the transfer.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* s = static_cast<State*>(user);
    size_t n = size * count;
    std::string_view line(data, n);
    if (line.substr(0, 5) == "HTTP/") {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.remove_suffix(1);
        s->statusLine.assign(line);
    }
    return n;
}

// The one client: a curl multi handle and the transfers under way. Never destroyed, so handles held by objects
// that outlive main() can still let go of their transfers safely.
class Client {
public:
    Client() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        _multi = curl_multi_init();
        FrameLoop::AddHook(Stage::DeliverHttp, [] { Http::Poll(); });
    }

    // Reports nothing to its caller: every failure goes through Fail and surfaces at a later poll,
    // like a network error.
    void Start(const std::shared_ptr<State>& s) {
        if (Network::forcedOffline()) {
            // The player (or the settings) switched the network off: nothing leaves the device.
            Fail(s, "the network is switched off in the settings");
            return;
        }
        s->easy = curl_easy_init();
        if (!s->easy) {
            Fail(s, "the HTTP client could not start a transfer");
            return;
        }
        CURL* e = s->easy;
        // Clamped to at least 1 ms because curl reads 0 as "use the default" here and as "no
        // limit" for the total time. 2.5 seconds becomes 2500.
        long connectMs = static_cast<long>(std::max(0.001, s->options.connectTimeoutSeconds) * 1000);
        long totalMs = static_cast<long>(std::max(0.001, s->options.timeoutSeconds) * 1000);
        curl_easy_setopt(e, CURLOPT_URL, s->url.c_str());
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        const bool secure = IsHttps(s->url);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // A request that began on https may not be redirected down to plain http; one that began
        // on http may move up.
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!s->options.trustedCertificates.empty())
            curl_easy_setopt(e, CURLOPT_CAINFO, s->options.trustedCertificates.c_str());
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, totalMs);
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(e, CURLOPT_USERAGENT, "Korvane");
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, s.get());
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, s.get());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, s->errorBuffer);
        // Lets Poll find the state again from the bare handle curl reports.
        curl_easy_setopt(e, CURLOPT_PRIVATE, s.get());
        if (curl_multi_add_handle(_multi, e) != CURLM_OK) {
            curl_easy_cleanup(e);
            s->easy = nullptr;
            Fail(s, "the HTTP client could not start a transfer");
            return;
        }
        _active.push_back(s);
    }

    // The caller must hold its own reference to the state, since erasing it from the lists drops
    // the client's.
    void Cancel(State& s) {
        // Also stops a request already moved to Poll's local list, where the erasures below cannot
        // reach it.
        s.cancelled = true;
        s.callback = nullptr;
        Release(s);
        std::erase_if(_active, [&](const std::shared_ptr<State>& p) { return p.get() == &s; });
        std::erase_if(_failed, [&](const std::shared_ptr<State>& p) { return p.get() == &s; });
    }

    void Poll() {
        int running = 0;
        if (!_active.empty()) curl_multi_perform(_multi, &running);
        std::vector<std::shared_ptr<State>> finished;
        finished.swap(_failed);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(_multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            State* raw = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&raw));
            auto it = std::find_if(_active.begin(), _active.end(),
                                   [&](const std::shared_ptr<State>& p) { return p.get() == raw; });
            if (it == _active.end()) continue;
            std::shared_ptr<State> s = *it;
            _active.erase(it);
            // Complete removes the handle from curl, which invalidates `msg`, so the result code
            // is passed by value and `msg` is not touched afterwards.
            Complete(*s, msg->data.result);
            finished.push_back(std::move(s));
        }
        // Results are applied after the client's own bookkeeping, so a callback may start or cancel requests.
        for (const std::shared_ptr<State>& s : finished) {
            if (s->cancelled) continue;
            // Set before the callback runs, so a callback that destroys its own HttpRequest does
            // not cancel a finished request.
            s->done = true;
            Http::Callback callback = std::move(s->callback);
            s->callback = nullptr;
            if (callback) callback(s->response);
        }
    }

    size_t ActiveCount() const { return _active.size() + _failed.size(); }

    void CancelAll() {
        // Works on a copy because Cancel erases from both lists.
        auto all = _active;
        all.insert(all.end(), _failed.begin(), _failed.end());
        for (auto& s : all) Cancel(*s);
    }

private:
    // The handle must leave the multi handle before it is cleaned up. Clearing the pointer makes a
    // second call harmless.
    void Release(State& s) {
        if (!s.easy) return;
        curl_multi_remove_handle(_multi, s.easy);
        curl_easy_cleanup(s.easy);
        s.easy = nullptr;
    }

    void Fail(const std::shared_ptr<State>& s, std::string error) {
        s->response.ok = false;
        s->response.error = std::move(error);
        _failed.push_back(s);
    }

    void Complete(State& s, CURLcode result) {
        long status = 0;
        // Must be read before Release destroys the handle. It stays 0 when no answer arrived.
        curl_easy_getinfo(s.easy, CURLINFO_RESPONSE_CODE, &status);
        s.response.status = status;
        if (result != CURLE_OK) {
            s.response.ok = false;
            // Checked first, as curl itself would report just a write error.
            if (s.tooLarge)
                s.response.error = "the answer is longer than " + std::to_string(s.options.maxBodyBytes) + " bytes";
            else
                s.response.error = s.errorBuffer[0] ? s.errorBuffer : curl_easy_strerror(result);
        } else if (status >= 400) {
            s.response.ok = false;
            // Gives, for example, "HTTP/1.1 404 Not Found", or "HTTP 404" when no status line was
            // seen. The body is kept either way.
            s.response.error = !s.statusLine.empty() ? s.statusLine : "HTTP " + std::to_string(status);
        } else {
            s.response.ok = true;
        }
        Release(s);
    }

    CURLM* _multi = nullptr;
    std::vector<std::shared_ptr<State>> _active;  // in curl's hands
    std::vector<std::shared_ptr<State>> _failed;  // failed before reaching curl, applied at the next poll
};

Client& TheClient() {
    static Client* client = new Client;
    return *client;
}

}  // namespace

HttpRequest::HttpRequest(HttpRequest&& o) noexcept : _state(std::move(o._state)) {}

HttpRequest& HttpRequest::operator=(HttpRequest&& o) noexcept {
    // Without this check, self-assignment would cancel the request it is meant to keep.
    if (this != &o) {
        Cancel();
        _state = std::move(o._state);
    }
    return *this;
}

// A caller that drops the handle early gets no callback, so it must be kept until the result is
// in.
HttpRequest::~HttpRequest() { Cancel(); }

// Stays false for a cancelled request; UntilDone ends in that case as well.
bool HttpRequest::isDone() const { return _state && _state->done; }

const HttpResponse& HttpRequest::response() const {
    static const HttpResponse none;
    return _state ? _state->response : none;
}

const std::string& HttpRequest::url() const {
    static const std::string none;
    return _state ? _state->url : none;
}

void HttpRequest::Cancel() {
    if (!_state) return;
    if (!_state->done && !_state->cancelled) TheClient().Cancel(*_state);
    _state.reset();
}

WaitUntil HttpRequest::UntilDone() const {
    // The condition holds its own reference, so it remains valid after the HttpRequest is moved or
    // destroyed. An empty handle counts as finished at once.
    std::shared_ptr<detail::HttpRequestState> s = _state;
    return WaitUntil{[s] { return !s || s->done || s->cancelled; }};
}

// `done` is not called from inside Get, even when the start fails; it waits for a poll.
HttpRequest Http::Get(std::string url, Callback done, HttpOptions options) {
    auto s = std::make_shared<detail::HttpRequestState>();
    s->url = std::move(url);
    s->options = options;
    s->callback = std::move(done);
    TheClient().Start(s);
    return HttpRequest(std::move(s));
}

void Http::Poll() { TheClient().Poll(); }

size_t Http::ActiveCount() { return TheClient().ActiveCount(); }

// Drops outstanding requests without running their callbacks.
void Http::Shutdown() { TheClient().CancelAll(); }

}  // namespace engine
