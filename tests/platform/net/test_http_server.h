#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests: one thread accepts, one thread per connection answers through a
// route function, and the request targets it saw are recorded. Stops (and joins) when destroyed.
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace net_test {

struct Reply {
    int status = 200;
    std::string reason = "OK";
    std::string body;
    int delayMs = 0;  // before answering
    std::string headers;  // more header lines, each ending in "\r\n"
};

class TestHttpServer {
public:
    using Route = std::function<Reply(const std::string& target)>;

    explicit TestHttpServer(Route route) : _route(std::move(route)) {
        _listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, which getsockname reads back below, so parallel
        // test runs do not collide.
        addr.sin_port = 0;
        bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(_listen, 64);
        socklen_t len = sizeof addr;
        getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        _port = ntohs(addr.sin_port);
        _acceptor = std::thread([this] { Accept(); });
    }
    ~TestHttpServer() {
        _stop = true;
        // The acceptor is joined first: after that nothing can add to the worker list, so it can
        // be walked without the lock.
        _acceptor.join();
        for (auto& t : _workers) t.join();
        close(_listen);
    }

    int port() const { return _port; }
    std::string Url(const std::string& target) const {
        return "http://127.0.0.1:" + std::to_string(_port) + target;
    }
    std::vector<std::string> Targets() {
        std::lock_guard lock(_mutex);
        return _targets;
    }
    int ClosedEarly() const { return _closedEarly; }  // clients that left before the answer was written

    // A port on which nothing listens, held for as long as the object lives: the socket is bound (without
    // SO_REUSEADDR) but never listens, so connections to it are refused and no other process, nor a client's own
    // outgoing port, can take the port meanwhile. A port bound and closed again could be taken by a test running
    // in parallel before the connection is tried.
    class RefusingPort {
    public:
        RefusingPort() {
            _socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            bind(_socket, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
            socklen_t len = sizeof addr;
            getsockname(_socket, reinterpret_cast<sockaddr*>(&addr), &len);
            _port = ntohs(addr.sin_port);
        }
        ~RefusingPort() { close(_socket); }
        RefusingPort(const RefusingPort&) = delete;
        RefusingPort& operator=(const RefusingPort&) = delete;
        int port() const { return _port; }

    private:
        int _socket = -1;
        int _port = 0;
    };

private:
    void Accept() {
        while (!_stop) {
            pollfd p{_listen, POLLIN, 0};
            // The timeout bounds how long a stop request goes unnoticed; a bare accept would block
            // until another client came.
            if (poll(&p, 1, 20) <= 0) continue;
            int c = accept4(_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            std::lock_guard lock(_mutex);
            // Finished threads stay in the list until the destructor joins them.
            _workers.emplace_back([this, c] { Serve(c); });
        }
    }

    void Serve(int c) {
        std::string request;
        char buf[4096];
        // Reads up to the blank line that ends the header; a request body is not waited for.
        while (request.find("\r\n\r\n") == std::string::npos && !_stop) {
            pollfd p{c, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            ssize_t n = recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<size_t>(n));
        }
        // The target lies between the first two spaces. In "GET /a?b=1 HTTP/1.1" they are at 3 and
        // 10, so six characters from position 4 are taken. A malformed request gives an empty
        // target.
        size_t sp1 = request.find(' ');
        size_t sp2 = sp1 == std::string::npos ? sp1 : request.find(' ', sp1 + 1);
        std::string target = sp2 == std::string::npos ? "" : request.substr(sp1 + 1, sp2 - sp1 - 1);
        {
            // Recorded before the route and the delay, so a test can see a request whose answer is
            // still pending. The lock is released before the route runs.
            std::lock_guard lock(_mutex);
            _targets.push_back(target);
        }
        Reply r = _route(target);
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(r.delayMs);
        bool gone = false;
        // Hang-ups are looked for only during the delay, so a reply with no delay never counts as
        // closed early.
        while (std::chrono::steady_clock::now() < until && !_stop) {
            pollfd p{c, POLLIN, 0};
            if (poll(&p, 1, 10) > 0) {
                // Readable while we wait means the client hung up.
                if (recv(c, buf, sizeof buf, MSG_DONTWAIT) == 0) { gone = true; break; }
            }
        }
        if (gone) {
            ++_closedEarly;
        } else {
            std::string head = "HTTP/1.1 " + std::to_string(r.status) + " " + r.reason +
                               "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                               std::to_string(r.body.size()) + "\r\nConnection: close\r\n" + r.headers + "\r\n";
            std::string all = head + r.body;
            // Without MSG_NOSIGNAL, writing to a client that has left could raise SIGPIPE and end
            // the test process.
            send(c, all.data(), all.size(), MSG_NOSIGNAL);
        }
        close(c);
    }

    Route _route;
    int _listen = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::atomic<int> _closedEarly{0};
    std::thread _acceptor;
    std::mutex _mutex;
    std::vector<std::thread> _workers;
    std::vector<std::string> _targets;
};

}  // namespace net_test
