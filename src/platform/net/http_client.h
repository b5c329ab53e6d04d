#pragma once
// Asynchronous HTTP GET with text bodies. Transfers run inside the client while the game goes on; once per frame,
// at the start of the frame, the client moves them forward and applies the finished ones on the main thread: the
// callback runs then, and routines waiting on the request resume in that frame's routine stage. A transfer fails
// when it cannot complete (no server, time out, …) or the server answers with an HTTP error status; the failure
// carries the client's own error text, fit to show to the player.
//
// A request lives as long as its handle: dropping the handle (the routine that waits on it ends, the component
// that keeps it goes) abandons the transfer, and its result is never applied.
//
//     Routine Rebuild() {
//         HttpRequest request = Http::Get(_baseAddress + "suggestion_box.php");
//         WaitUntil finished = request.UntilDone();
//         co_await finished;
//         if (!request.response().ok) { ShowErrorPanel(request.response().error); co_return; }
//         ...
//     }
#include "platform/scene/routine.h"
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct HttpResponse {
    bool ok = false;      // the transfer completed with a status below 400
    long status = 0;      // the HTTP status, 0 when no answer came
    std::string body;     // the body as text (also of an error answer)
    std::string error;    // when not ok: the client's error text ("HTTP/1.1 404 Not Found", "Couldn't connect…")
};

// Every https transfer checks the server's certificate and host name against the system's trusted authorities;
// there is no switch to turn that off. A redirect may go from http to https but never from https back to plain
// http, nor to any other scheme.
struct HttpOptions {
    double connectTimeoutSeconds = 10;
    double timeoutSeconds = 30;                   // the whole transfer
    size_t maxBodyBytes = size_t{8} * 1024 * 1024;  // a longer answer fails
    std::string trustedCertificates;  // a PEM file of authorities trusted instead of the system's ("" = system's)
};

namespace detail { struct HttpRequestState; }

class HttpRequest {
public:
    HttpRequest() = default;
    HttpRequest(HttpRequest&&) noexcept;
    HttpRequest& operator=(HttpRequest&&) noexcept;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;
    ~HttpRequest();  // abandons a transfer still under way

    bool valid() const { return _state != nullptr; }
    bool isDone() const;                  // the result has been applied
    const HttpResponse& response() const;  // meaningful once done
    const std::string& url() const;
    // Abandons the transfer; its callback never runs and it never counts as done.
    void Cancel();
    // A wait that ends once the result has been applied (or at once for an empty or cancelled request).
    WaitUntil UntilDone() const;

private:
    friend class Http;
    explicit HttpRequest(std::shared_ptr<detail::HttpRequestState> s) : _state(std::move(s)) {}
    std::shared_ptr<detail::HttpRequestState> _state;
};

class Http {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    // Starts a GET of `url` (http or https only). A bad address fails like a transfer, delivered at the next
    // frame, never inside this call; so does every request while the network is switched off
    // (Network::SetForcedOffline), without any connection being tried.
    // The request is abandoned when the handle goes, so it must be kept.
    [[nodiscard]] static HttpRequest Get(std::string url, Callback done = {}, HttpOptions options = {});
    // Moves transfers on and applies finished ones. The frame loop calls it at the start of every frame.
    static void Poll();
    static size_t ActiveCount();  // transfers under way or waiting to be applied
    // Abandons every transfer (the game quits).
    static void Shutdown();
};

}  // namespace engine
