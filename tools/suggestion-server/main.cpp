// suggestion-server: the game's suggestion box over HTTPS, for development and tests.
//
//   suggestion-server --port N --cert FILE --key FILE --db FILE [--host ADDR] [--config FILE]
//
// Serves "/suggestion_box.php" (list, send and vote) from a SQLite database, and "/remote_config.json" from the
// --config document when one is given. Listens on 127.0.0.1 unless --host says otherwise; --port 0 takes a free
// port. Once it listens it prints "listening on https://HOST:PORT/" on its standard output. SIGINT or SIGTERM stops
// it cleanly.
#include "suggestion_service.h"
#include "suggestion_store.h"
#include <httplib.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace suggestion_server;

constexpr const char* kUsage =
    "usage: suggestion-server --port N --cert FILE --key FILE --db FILE [--host ADDR] [--config FILE]\n"
    "\n"
    "Serves the Korvane suggestion box over HTTPS.\n"
    "  --port N       the port to listen on (0: any free port; the one taken is printed)\n"
    "  --cert FILE    the server's certificate chain (PEM)\n"
    "  --key FILE     the certificate's private key (PEM)\n"
    "  --db FILE      the SQLite database of suggestions (made when missing)\n"
    "  --host ADDR    the address to listen on (default 127.0.0.1: this machine only)\n"
    "  --config FILE  a JSON document served as /remote_config.json (the game's remote settings)\n"
    "  --help         this text\n";

// Request threads: each keeps one connection while its client keeps it alive, so there are enough for a few dozen
// players at once.
constexpr size_t kThreads = 64;

struct Options {
    std::string host = "127.0.0.1";
    int port = -1;
    std::string cert, key, db, config;
};

int Usage(const std::string& problem) {
    std::fprintf(stderr, "suggestion-server: %s\n\n%s", problem.c_str(), kUsage);
    return 2;
}

// Nothing when the command line is refused (`exitCode` says how to leave).
std::optional<Options> ParseArguments(int argc, char** argv, int& exitCode) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            exitCode = 0;
            return std::nullopt;
        }
        std::string* field = arg == "--cert" ? &o.cert : arg == "--key" ? &o.key : arg == "--db" ? &o.db
                           : arg == "--config" ? &o.config : arg == "--host" ? &o.host : nullptr;
        if (!field && arg != "--port") {
            exitCode = Usage("unknown option \"" + arg + "\"");
            return std::nullopt;
        }
        if (i + 1 >= argc) {
            exitCode = Usage(arg + " needs a value");
            return std::nullopt;
        }
        std::string value = argv[++i];
        if (field) {
            *field = value;
            continue;
        }
        char* end = nullptr;
        long port = std::strtol(value.c_str(), &end, 10);
        if (value.empty() || *end != '\0' || port < 0 || port > 65535) {
            exitCode = Usage("--port needs a number from 0 to 65535");
            return std::nullopt;
        }
        o.port = static_cast<int>(port);
    }
    if (o.port < 0 || o.cert.empty() || o.key.empty() || o.db.empty()) {
        exitCode = Usage("--port, --cert, --key and --db are needed");
        return std::nullopt;
    }
    return o;
}

void Reply(httplib::Response& res, const Answer& answer) {
    res.status = answer.status;
    res.set_content(answer.body, answer.contentType.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    std::optional<Options> options = ParseArguments(argc, argv, exitCode);
    if (!options) return exitCode;

    std::string error;
    std::optional<SuggestionStore> store = SuggestionStore::Open(options->db, error);
    if (!store) {
        std::fprintf(stderr, "suggestion-server: cannot open the database \"%s\": %s\n", options->db.c_str(),
                     error.c_str());
        return 1;
    }
    SuggestionService service(*store);

    httplib::SSLServer server(options->cert.c_str(), options->key.c_str());
    if (!server.is_valid()) {
        std::fprintf(stderr, "suggestion-server: cannot use the certificate \"%s\" with the key \"%s\"\n",
                     options->cert.c_str(), options->key.c_str());
        return 1;
    }
    server.new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
    server.set_keep_alive_max_count(1000);
    server.set_keep_alive_timeout(5);
    server.set_read_timeout(10);
    server.set_write_timeout(10);
    server.set_payload_max_length(16 * 1024);

    server.Get("/suggestion_box.php", [&](const httplib::Request& req, httplib::Response& res) {
        Reply(res, service.SuggestionBox(req.params));
    });
    const std::string configPath = options->config;
    server.Get("/remote_config.json", [&](const httplib::Request&, httplib::Response& res) {
        Reply(res, ConfigDocument(configPath));
    });

    // SIGINT and SIGTERM go to one thread that stops the server; every other thread has them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    int port = options->port == 0 ? server.bind_to_any_port(options->host)
                                  : (server.bind_to_port(options->host, options->port) ? options->port : -1);
    if (port <= 0) {
        std::fprintf(stderr, "suggestion-server: cannot listen on %s:%d\n", options->host.c_str(), options->port);
        return 1;
    }
    std::atomic<bool> finished{false};
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        if (finished) return;
        server.stop();
        // Request threads may sit on an idle kept-alive connection for seconds before they notice: once the
        // request under way (if any) has finished with the database, the process ends without waiting for them.
        for (int i = 0; i < 50 && !finished; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (finished) return;
        store->Close();
        std::fflush(stdout);
        std::_Exit(0);
    });
    std::printf("listening on https://%s:%d/\n", options->host.c_str(), port);
    std::fflush(stdout);
    bool served = server.listen_after_bind();
    finished = true;
    // Stopped some other way than by a signal: let the waiting thread go.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    return served ? 0 : 1;
}
