/*
 * Checks an HTTP client that works in the background and hands over its answers on the main thread
 * at the start of a frame. A test starts a local server, calls Http::Get and runs frames through
 * SceneFixture::FramesUntil until the callback has filled an optional. The returned HttpRequest
 * has to be kept meanwhile, because dropping it abandons the request. Plain HTTP is served by
 * TestHttpServer with the answers of Route, and HTTPS by an openssl child process that TlsServer
 * starts and stops.
 */
#include "platform/net/http_client.h"
#include "platform/net/network.h"
#include "platform/net/url.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/game_object.h"
#include "platform/scene/routine.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "test_http_server.h"
#include <gtest/gtest.h>
#include <memory>
#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>

using namespace engine;
using net_test::Reply;
using net_test::TestHttpServer;

// Passed to posix_spawnp so that the child programs get this process's environment.
extern char** environ;

namespace {

// Picks the server's answer from the request target alone. A target it does not know gets an empty
// 404, so a mistyped path fails a test and does not hang it.
Reply Route(const std::string& target) {
    if (target == "/hello") return {200, "OK", "hello, world", 0, ""};
    if (target == "/missing") return {404, "Not Found", "no such page", 0, ""};
    if (target == "/broken") return {500, "Internal Server Error", "", 0, ""};
    // rfind with position 0 tests for a prefix, so tests can add a query such as "?dropped". The
    // answer comes late enough for a test to time out or drop the request first.
    if (target.rfind("/slow", 0) == 0) return {200, "OK", "finally", 1500, ""};
    // Sends the target back as the body, which lets a test see exactly what arrived at the server.
    if (target.rfind("/echo", 0) == 0) return {200, "OK", target, 0, ""};
    if (target == "/moved") return {302, "Found", "", 0, "Location: /hello\r\n"};
    if (target == "/to-file") return {302, "Found", "", 0, "Location: file:///etc/hostname\r\n"};
    if (target == "/big") return {200, "OK", std::string(5000, 'b'), 0, ""};
    return {404, "Not Found", "", 0, ""};
}

// Resets time, routines and the active scene, which are static, and runs frames on demand. It is a
// plain local object in each test; declared before the server, it is destroyed after it.
struct SceneFixture {
    SceneFixture() {
        // The test server is local: never send its requests to a proxy the machine may have set.
        setenv("NO_PROXY", "127.0.0.1,localhost", 1);
        // Programs differ in which spelling they read, so both are set. The last argument replaces
        // a value already there.
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        Time::Reset();
        Routines::Clear();
        Scene::SetActive(&scene);
    }
    ~SceneFixture() {
        // The scene goes first, while it is still the active one. Its components may hold
        // requests, so they are gone before Http::Shutdown runs at the end.
        scene.Clear();
        Routines::Clear();
        Scene::SetActive(nullptr);
        Http::Shutdown();
    }
    // Runs frames (with a little real waiting between them) until `done` holds or the time runs out.
    bool FramesUntil(const std::function<bool()>& done, double seconds = 5) {
        // A steady clock is not moved by changes to the system time. The limit is checked between
        // frames only, so the wait can run over by one frame.
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before the first frame, so no frame runs if it already holds.
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            Frame();
            // The game clock advances 1/60 s per frame whatever the real time; this pause gives
            // the network real time to make progress.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Raises a flag around the frame so that a callback can record whether it was called from
    // inside one.
    void Frame() {
        insideFrame = true;
        FrameLoop::RunFrame(1.0 / 60);
        insideFrame = false;
    }
    Scene scene{"net test"};
    static inline bool insideFrame = false;
};

// Remembers the last frame its Update ran in.
struct UpdateClock : Component {
    // -1 stands for no update yet, which is lower than a frame count.
    int64_t lastUpdateFrame = -1;
    void Update() override { lastUpdateFrame = Time::frameCount(); }
};

// Waits for a request in a routine, as the suggestion box does.
struct Fetcher : Component {
    std::string url;
    // Both pointers lead to variables of the test. They have to be set before the first frame
    // starts the routine, and the variables must outlive the component.
    std::optional<HttpResponse>* result = nullptr;
    int64_t* resumedInFrame = nullptr;
    // The tests fill in the address after AddComponent, so it is read here and not at
    // construction.
    void Start() override { StartRoutine(Fetch(url)); }
    // Kept on the component, so a test can see when the answer was applied.
    std::shared_ptr<HttpRequest> request;
    // The address is taken by value: a coroutine keeps its parameters across a wait, whereas a
    // reference could point to a string that has since gone.
    Routine Fetch(std::string address) {
        request = std::make_shared<HttpRequest>(Http::Get(address));
        WaitUntil finished = request->UntilDone();
        co_await finished;
        *resumedInFrame = Time::frameCount();
        *result = request->response();
    }
};

}  // namespace

// Three answers are checked for content and for timing. A status of 404 or 500 counts as a
// failure, yet the status and the body are still delivered and the error holds the status line.
TEST(Http, AnswersArriveOnTheMainThreadAtTheStartOfAFrame) {
    SceneFixture fx;
    TestHttpServer server(Route);
    auto* clock = GameObject::Create("Clock")->AddComponent<UpdateClock>();
    const auto mainThread = std::this_thread::get_id();

    struct Case { const char* target; bool ok; long status; const char* body; const char* error; };
    const Case cases[] = {
        {"/hello", true, 200, "hello, world", ""},
        {"/missing", false, 404, "no such page", "HTTP/1.1 404 Not Found"},
        {"/broken", false, 500, "", "HTTP/1.1 500 Internal Server Error"},
    };
    for (const Case& c : cases) {
        std::optional<HttpResponse> got;
        bool onMainThread = false, duringFrame = false, beforeUpdates = false;
        HttpRequest request = Http::Get(server.Url(c.target), [&](const HttpResponse& r) {
            got = r;
            onMainThread = std::this_thread::get_id() == mainThread;
            duringFrame = SceneFixture::insideFrame;
            // True only if this frame's updates have not run yet. In frame 7, for example, the
            // clock still shows 6 when the answer is applied before the updates.
            beforeUpdates = clock->lastUpdateFrame < Time::frameCount();
        });
        // Time for the local server to answer while no frame runs, so the check below shows that a
        // finished answer is held back.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(got) << c.target << ": nothing is applied outside a frame";
        ASSERT_TRUE(fx.FramesUntil([&] { return got.has_value(); })) << c.target;
        EXPECT_TRUE(onMainThread && duringFrame && beforeUpdates) << c.target << ": at the start of a frame";
        EXPECT_TRUE(request.isDone()) << c.target;
        EXPECT_EQ(got->ok, c.ok) << c.target;
        EXPECT_EQ(got->status, c.status) << c.target;
        EXPECT_EQ(got->body, c.body) << c.target;
        EXPECT_EQ(got->error, c.error) << c.target;
    }
}

// Covers failures in which no HTTP answer exists: a refused connection, a scheme that is not
// allowed and text that is no address. They all arrive through the callback, like an answer.
TEST(Http, ARefusedConnectionFailsWithTheClientsText) {
    SceneFixture fx;
    std::optional<HttpResponse> got;
    TestHttpServer::RefusingPort closed;
    auto request = Http::Get("http://127.0.0.1:" + std::to_string(closed.port()) + "/",
                             [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(fx.FramesUntil([&] { return got.has_value(); }));
    EXPECT_FALSE(got->ok);
    // 0 means that no status line was received.
    EXPECT_EQ(got->status, 0);
    EXPECT_NE(got->error.find("connect"), std::string::npos) << got->error;

    struct Case { const char* url; const char* expected; };
    for (auto c : {Case{"ftp://127.0.0.1/file", "ftp"}, Case{"not an address at all", ""}}) {
        std::optional<HttpResponse> bad;
        auto r = Http::Get(c.url, [&](const HttpResponse& resp) { bad = resp; });
        // Even a fault that could be known at once waits for a frame, so a caller never finds its
        // callback run before Get has returned.
        EXPECT_FALSE(bad) << c.url << ": never inside the call";
        ASSERT_TRUE(fx.FramesUntil([&] { return bad.has_value(); })) << c.url;
        EXPECT_FALSE(bad->ok) << c.url;
        EXPECT_FALSE(bad->error.empty()) << c.url;
        EXPECT_NE(bad->error.find(c.expected), std::string::npos) << c.url << ": " << bad->error;
    }
}

TEST(Http, ATimeoutFailsWithTheClientsText) {
    SceneFixture fx;
    TestHttpServer server(Route);
    std::optional<HttpResponse> got;
    HttpOptions quick;
    quick.timeoutSeconds = 0.2;
    auto request = Http::Get(server.Url("/slow"), [&](const HttpResponse& r) { got = r; }, quick);
    // The limit of 3 s is well above the timeout of 0.2 s, so running out of frames here means
    // that the timeout did not work.
    ASSERT_TRUE(fx.FramesUntil([&] { return got.has_value(); }, 3));
    EXPECT_FALSE(got->ok);
    EXPECT_NE(got->error.find("timed out"), std::string::npos) << got->error;
}

// Two ways to give up a request: letting its handle go out of scope, and calling Cancel while
// keeping the handle. The callback must not run in either case.
TEST(Http, DroppingTheRequestAbandonsItAndItsResultIsNeverApplied) {
    SceneFixture fx;
    TestHttpServer server(Route);
    bool called = false;
    {
        HttpRequest request = Http::Get(server.Url("/slow?dropped"), [&](const HttpResponse&) { called = true; });
        // Waits until the server has the request, so that the handle is dropped with the request
        // truly under way.
        ASSERT_TRUE(fx.FramesUntil([&] { return server.Targets().size() == 1; }));
    }  // the handle goes
    // Checked before another frame runs: the count falls as soon as the handle goes.
    EXPECT_EQ(Http::ActiveCount(), 0u);
    EXPECT_TRUE(fx.FramesUntil([&] { return server.ClosedEarly() == 1; }, 3)) << "the connection is closed at once";

    HttpRequest cancelled = Http::Get(server.Url("/hello"), [&](const HttpResponse&) { called = true; });
    cancelled.Cancel();
    // Twenty frames in which a result could be applied, if one were still waiting.
    for (int i = 0; i < 20; ++i) fx.Frame();
    EXPECT_FALSE(called);
    // A cancelled request never becomes done, so code that waits for isDone alone would wait for
    // ever.
    EXPECT_FALSE(cancelled.isDone());
}

// Two components each wait in a routine. One gets its answer; the other is destroyed while its
// slow request is open, which must close the connection and leave its variables untouched.
TEST(Http, ARoutineWaitsForItsRequestAndRemovingItsComponentAbandonsIt) {
    SceneFixture fx;
    TestHttpServer server(Route);
    std::optional<HttpResponse> kept, removed;
    int64_t keptFrame = -1, removedFrame = -1;
    auto* a = GameObject::Create("Kept")->AddComponent<Fetcher>();
    a->url = server.Url("/hello");
    a->result = &kept;
    a->resumedInFrame = &keptFrame;
    auto* b = GameObject::Create("Removed")->AddComponent<Fetcher>();
    b->url = server.Url("/slow?component");
    b->result = &removed;
    b->resumedInFrame = &removedFrame;
    // Both routines have started and both requests have arrived before one object is destroyed.
    ASSERT_TRUE(fx.FramesUntil([&] { return server.Targets().size() == 2; }));
    Destroy(&b->gameObject());
    // Frame by frame: by the end of the frame in which the answer is applied, the routine has resumed. (The answer
    // may already have come while the test waited for both requests to reach the server.)
    for (int i = 0; i < 600 && !a->request->isDone(); ++i) {
        fx.Frame();
        if (a->request->isDone()) {
            // The routine writes its frame number after the wait. Equality shows that applying the
            // answer and resuming the routine fall in the same frame, with no frame between them.
            EXPECT_EQ(keptFrame, Time::frameCount()) << "resumed in the frame it was applied";
        }
    }
    ASSERT_TRUE(a->request->isDone());
    ASSERT_TRUE(kept.has_value()) << "the routine resumes in the frame the answer is applied";
    EXPECT_TRUE(kept->ok);
    EXPECT_EQ(kept->body, "hello, world");
    // The early close can only be the slow request, since the other one received its full answer.
    EXPECT_TRUE(fx.FramesUntil([&] { return server.ClosedEarly() == 1; }, 3));
    EXPECT_FALSE(removed.has_value());
    EXPECT_EQ(Http::ActiveCount(), 0u);
}

TEST(Http, HostileTextTravelsAsDataInTheQuery) {
    SceneFixture fx;
    TestHttpServer server(Route);
    // Full of characters with a meaning in an address: & would start a new parameter, # would cut
    // off the rest, % begins an escape, and the line break would begin a new header if sent raw.
    const std::string title = "Guns & roses #1 = 100% 'quoted' ?x=y\r\nHost: evil";
    // Adds letters of more than one byte, and a plus sign, which some decoders turn into a space.
    const std::string description = "Пушки/ножи + \"кавычки\" ../../etc\t<br><br>";
    // The apostrophes around each value are part of the query format and are added outside the
    // encoded text.
    const std::string query = "?suggestion='" + UrlEncode(title) + "'&description='" + UrlEncode(description) + "'";
    std::optional<HttpResponse> got;
    auto request = Http::Get(server.Url("/echo" + query), [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(fx.FramesUntil([&] { return got.has_value(); }));
    ASSERT_TRUE(got->ok) << got->error;
    const std::string& target = got->body;
    // The server saw exactly two parameters, each of which decodes back to the text typed.
    ASSERT_EQ(target.rfind("/echo?suggestion='", 0), 0u) << target;
    size_t amp = target.find('&');
    ASSERT_NE(amp, std::string::npos);
    EXPECT_EQ(target.find('&', amp + 1), std::string::npos) << "one separator only: " << target;
    EXPECT_EQ(target.find('#'), std::string::npos) << target;
    // "/echo?suggestion='" is 18 characters long, so the value starts at 18. The extra 1 leaves
    // out the closing apostrophe before the &.
    std::string first = target.substr(18, amp - 18 - 1);
    std::string second = target.substr(amp + std::string("&description='").size());
    // Removes the closing apostrophe, the last character of the target.
    second.pop_back();
    EXPECT_EQ(UrlDecode(first), title);
    EXPECT_EQ(UrlDecode(second), description);
}

// Runs six requests at once. Each target differs and is echoed back, so an answer given to the
// wrong callback would show.
TEST(Http, SeveralRequestsEachApplyTheirOwnResult) {
    SceneFixture fx;
    TestHttpServer server(Route);
    // Sized in advance, because the callbacks write to bodies[i] and may finish in any order.
    std::vector<std::string> bodies(6);
    // Keeps the handles alive until all are done; a request without its handle would be abandoned.
    std::vector<HttpRequest> requests;
    for (int i = 0; i < 6; ++i)
        requests.push_back(Http::Get(server.Url("/echo/" + std::to_string(i)),
                                     [&bodies, i](const HttpResponse& r) { bodies[i] = r.body; }));
    ASSERT_TRUE(fx.FramesUntil([&] {
        for (auto& r : requests)
            if (!r.isDone()) return false;
        return true;
    }));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(bodies[i], "/echo/" + std::to_string(i));
}

TEST(Http, RedirectsStayOnTheWebAndLongAnswersAreCut) {
    SceneFixture fx;
    TestHttpServer server(Route);
    struct Case { const char* target; bool ok; const char* bodyOrError; };
    // A redirect to another web address is followed to its answer. One to a file address must
    // fail, or a server could make the client read a local file.
    for (auto c : {Case{"/moved", true, "hello, world"}, Case{"/to-file", false, "file"}}) {
        std::optional<HttpResponse> got;
        auto request = Http::Get(server.Url(c.target), [&](const HttpResponse& r) { got = r; });
        ASSERT_TRUE(fx.FramesUntil([&] { return got.has_value(); })) << c.target;
        EXPECT_EQ(got->ok, c.ok) << c.target << ": " << got->error;
        const std::string& text = c.ok ? got->body : got->error;
        EXPECT_NE(text.find(c.bodyOrError), std::string::npos) << c.target << ": " << text;
    }

    std::optional<HttpResponse> got;
    HttpOptions small;
    // The body has 5000 bytes. Going over the limit makes the request fail with the limit in its
    // error; it is not passed off as a shorter, successful answer.
    small.maxBodyBytes = 4096;
    auto request = Http::Get(server.Url("/big"), [&](const HttpResponse& r) { got = r; }, small);
    ASSERT_TRUE(fx.FramesUntil([&] { return got.has_value(); }));
    EXPECT_FALSE(got->ok);
    EXPECT_NE(got->error.find("4096"), std::string::npos) << got->error;
}

namespace {
// Runs a program with its output to `output` (nothing kept when empty); in the background when `background` is
// given, else to its end.
int Run(std::vector<std::string> args, pid_t* background = nullptr, const std::string& output = "") {
    // The pointers lead into the strings of args, which is this function's own copy and lives
    // until the end. The list must end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Gives the child empty input, so it cannot wait for or take keys from the terminal running
    // the tests.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.empty() ? "/dev/null" : output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error number directly. A program that could not be started gives
    // -1, which callers see as not 0.
    if (rc != 0) return -1;
    if (background) {
        *background = pid;
        // Here 0 says only that the program was started. The caller now owns the process and has
        // to end it and wait for it.
        return 0;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A program killed by a signal has no exit code and also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Tells whether something accepts connections on this loopback port by making one and closing it
// at once.
bool Listening(int port) {
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(s);
    return ok;
}

// An HTTPS server on 127.0.0.1 with a certificate made for the test (for "localhost" and 127.0.0.1 only):
// OpenSSL's own s_server, answering every GET with its status page.
struct TlsServer {
    // Makes the certificate, starts the server, then waits for its port. A step that fails leaves
    // ready false, and the test is skipped.
    TlsServer() {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/korvane-tls-XXXXXX";
        dir = mkdtemp(pattern);
        cert = dir + "/cert.pem";
        // The certificate is signed with its own key, so no authority vouches for it, but a client
        // can be told to trust this very file. -nodes leaves the key without a password, which the
        // server would otherwise ask for.
        if (Run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                 "-keyout", dir + "/key.pem", "-out", cert, "-days", "2", "-subj", "/CN=localhost", "-addext",
                 "subjectAltName=DNS:localhost,IP:127.0.0.1"}) != 0)
            return;
        // The server picks a free port itself and names it ("ACCEPT [::]:port"): a port chosen here and handed to
        // it could be taken by a test running in parallel meanwhile, and the test would talk to another's server.
        const std::string said = dir + "/server-output";
        if (Run({"openssl", "s_server", "-www", "-accept", "0", "-cert", cert, "-key", dir + "/key.pem"}, &pid,
                said) != 0)
            return;
        // Up to 500 tries of 10 ms, so about 5 s, for the server to write its line.
        for (int i = 0; i < 500 && port == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            port = AcceptedPort(said);
        }
        // A port in the output is not enough: a real connection shows that the server accepts.
        ready = port > 0 && Listening(port);
    }
    // Returns the number after the last colon, since the address has colons of its own: "ACCEPT
    // [::]:45123" gives 45123. It returns 0 while the line is not there yet, and the caller tries
    // again.
    static int AcceptedPort(const std::string& outputFile) {
        std::ifstream in(outputFile);
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("ACCEPT ", 0) == 0 && line.find(':') != std::string::npos)
                return std::atoi(line.c_str() + line.rfind(':') + 1);
        return 0;
    }
    ~TlsServer() {
        // The check matters because kill with -1 would signal every process this user may signal.
        if (pid > 0) {
            kill(pid, SIGTERM);
            // Collects the ended process, so it does not linger as a zombie and no longer uses the
            // folder removed next.
            waitpid(pid, nullptr, 0);
        }
        // With an error code remove_all reports a failure without throwing, as a destructor should
        // not throw.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // The host is left to the caller, so the same server can be reached under a name its
    // certificate lacks.
    std::string Url(const std::string& host) const { return "https://" + host + ":" + std::to_string(port) + "/"; }
    std::string dir, cert;
    int port = 0;
    pid_t pid = -1;
    bool ready = false;
};
}  // namespace

TEST(Http, HttpsChecksTheCertificateAndTheHostName) {
    SceneFixture fx;
    TlsServer server;
    if (!server.ready) GTEST_SKIP() << "the openssl program is needed to serve HTTPS locally";

    HttpOptions trusting;
    trusting.trustedCertificates = server.cert;
    struct Case { const char* what; std::string url; const HttpOptions* options; bool ok; const char* error; };
    const HttpOptions system;
    // Each row changes one thing from the one before: first the trust, then the host name.
    // Together they show that both are checked, since a trusted certificate alone is not enough.
    // The last row relies on the whole 127.x.x.x range leading back to this machine.
    const Case cases[] = {
        {"a certificate no trusted authority signed", server.Url("127.0.0.1"), &system, false, "certificate"},
        {"a trusted certificate for that address", server.Url("127.0.0.1"), &trusting, true, ""},
        // 127.0.0.2 reaches the same server, but the certificate does not name it.
        {"a trusted certificate for another host", server.Url("127.0.0.2"), &trusting, false, "127.0.0.2"},
    };
    for (const Case& c : cases) {
        std::optional<HttpResponse> got;
        auto request = Http::Get(c.url, [&](const HttpResponse& r) { got = r; }, *c.options);
        ASSERT_TRUE(fx.FramesUntil([&] { return got.has_value(); }, 10)) << c.what;
        EXPECT_EQ(got->ok, c.ok) << c.what << ": " << got->error;
        if (c.ok) {
            EXPECT_EQ(got->status, 200) << c.what;
        } else {
            EXPECT_NE(got->error.find(c.error), std::string::npos) << c.what << ": " << got->error;
        }
    }
}

// The refusal has to come from the client itself, so the server is up and would answer if asked. A
// second request after switching back shows that the switch alone was the cause.
TEST(Http, NothingLeavesTheDeviceWhileTheNetworkIsSwitchedOff) {
    SceneFixture fx;
    TestHttpServer server(Route);
    Network::SetForcedOffline(true);
    std::optional<HttpResponse> got;
    auto request = Http::Get(server.Url("/hello"), [&](const HttpResponse& r) { got = r; });
    EXPECT_FALSE(got) << "never inside the call";
    ASSERT_TRUE(fx.FramesUntil([&] { return got.has_value(); }));
    // The switch is static and would otherwise stay on for later tests.
    Network::SetForcedOffline(false);
    EXPECT_FALSE(got->ok);
    EXPECT_NE(got->error.find("switched off"), std::string::npos) << got->error;
    EXPECT_TRUE(server.Targets().empty()) << "no connection was tried";

    // FramesUntil returns at once if the optional is still full, so the first result has to be
    // cleared before the second wait.
    got.reset();
    auto again = Http::Get(server.Url("/hello"), [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(fx.FramesUntil([&] { return got.has_value(); }));
    EXPECT_TRUE(got->ok) << got->error;
}
