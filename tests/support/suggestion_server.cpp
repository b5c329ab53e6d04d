/*
 * Starts the suggestion server as a child process and learns its port from the first line it
 * prints. The constructor goes in a fixed order: folder, certificate, configuration document, then
 * the process with its standard output on a pipe. A step that fails records its reason and returns
 * with the port still 0, which is what ready() tests. Stop() ends and reaps the child, and the
 * destructor calls it before removing the folder the server works in.
 */
#include "support/suggestion_server.h"
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

extern char** environ;

namespace online_test {

namespace {

// Runs a program to its end with its output thrown away; its exit status, or -1.
int RunQuietly(std::vector<std::string> args) {
    // The pointers lead into the strings of args, which must stay unchanged until the spawn; exec
    // expects the null at the end.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A program ended by a signal has no exit status and counts as -1, like one that could not be
    // started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Waits for a child to end, up to `seconds`; true when it did.
bool WaitFor(pid_t pid, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        // WNOHANG gives 0 while the child still runs. Getting the pid back also reaps the child,
        // so after true the pid must not be waited for again.
        if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

}  // namespace

bool MakeCertificate(const std::string& cert, const std::string& key) {
    // -nodes leaves the key without a passphrase, so nothing prompts for one. The address is
    // listed as well as the name because baseUrl() connects to 127.0.0.1.
    return RunQuietly({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                       "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=localhost", "-addext",
                       "subjectAltName=DNS:localhost,IP:127.0.0.1"}) == 0;
}

SuggestionServer::SuggestionServer() {
    char pattern[] = "/tmp/korvane-server-XXXXXX";
    if (!mkdtemp(pattern)) {
        _problem = "no temporary folder";
        return;
    }
    _dir = pattern;
    _cert = _dir + "/cert.pem";
    _key = _dir + "/key.pem";
    _db = _dir + "/suggestions.sqlite";
    _config = _dir + "/remote_config.json";
    if (!MakeCertificate(_cert, _key)) {
        _problem = "openssl could not make a certificate";
        return;
    }
    WriteConfig("{}");

    int pipeEnds[2];
    // O_CLOEXEC keeps both pipe ends from leaking into the server; the copy that dup2 makes on
    // descriptor 1 does not carry the flag and stays open there.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        _problem = "no pipe";
        return;
    }
    std::vector<std::string> args = {KORVANE_SUGGESTION_SERVER, "--port", "0", "--cert", _cert, "--key", _key,
                                     "--db", _db, "--config", _config};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    int rc = posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this process held a write end, read would never report the end of the output, and a
    // server that died at once would cost the full 20 seconds.
    close(pipeEnds[1]);
    _output = pipeEnds[0];
    if (rc != 0) {
        _pid = -1;
        _problem = std::string("cannot start ") + KORVANE_SUGGESTION_SERVER;
        return;
    }
    // Ready once it says where it listens.
    std::string line;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
        pollfd p{_output, POLLIN, 0};
        // The short timeout brings the loop back to its deadline even when the server prints
        // nothing.
        if (poll(&p, 1, 50) <= 0) continue;
        char buf[256];
        ssize_t n = read(_output, buf, sizeof buf);
        if (n <= 0) break;
        line.append(buf, static_cast<size_t>(n));
    }
    size_t colon = line.rfind(':');
    if (line.rfind("listening on https://", 0) != 0 || colon == std::string::npos) {
        _problem = "the server did not start listening: \"" + line + "\"";
        Stop();
        return;
    }
    _port = std::atoi(line.c_str() + colon + 1);
}

SuggestionServer::~SuggestionServer() {
    Stop();
    // Closed only after the server has stopped, so it never writes to a pipe without a reader.
    if (_output >= 0) close(_output);
    std::error_code ec;
    if (!_dir.empty()) std::filesystem::remove_all(_dir, ec);
}

void SuggestionServer::WriteConfig(const std::string& json) const {
    // The new text is complete in a file beside the old one before the rename swaps it in, so a
    // reader never meets a half-written document.
    std::ofstream(_config + ".new") << json;
    std::filesystem::rename(_config + ".new", _config);
}

void SuggestionServer::Stop() {
    // Makes a second call harmless. It also matters for kill, which takes 0 or -1 as a whole group
    // of processes instead of one child.
    if (_pid <= 0) return;
    kill(_pid, SIGTERM);
    if (!WaitFor(_pid, 5)) {
        // SIGKILL cannot be caught or ignored, so the wait after it can block without a time
        // limit.
        kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
    }
    _pid = -1;
}

std::string SuggestionServer::OtherCertificate() const {
    const std::string cert = _dir + "/other-cert.pem";
    MakeCertificate(cert, _dir + "/other-key.pem");
    return cert;
}

std::string SuggestionServer::SettingsJson(bool consentRequired) const {
    return std::string("{\"suggestion_box_url\": \"") + baseUrl() + "\", \"remote_config_url\": \"" + configUrl() +
           "\", \"trusted_certificates\": \"" + _cert + "\", \"consent_required\": " +
           (consentRequired ? "true" : "false") + "}";
}

}  // namespace online_test
