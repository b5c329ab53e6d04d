#pragma once
// The game's own suggestion server (tools/suggestion-server), started for a test: on 127.0.0.1, on a free port it
// picks itself, over HTTPS with a certificate made for the run (for "localhost" and 127.0.0.1 only), with a fresh
// database and a remote configuration document in a folder of its own. The server says when it listens, so a
// started server is ready; it is always stopped, and its folder removed, when the object goes.
#include <string>
#include <sys/types.h>

namespace online_test {

class SuggestionServer {
public:
    SuggestionServer();
    ~SuggestionServer();
    SuggestionServer(const SuggestionServer&) = delete;
    SuggestionServer& operator=(const SuggestionServer&) = delete;

    // False (with the reason) when the server could not be started: the test should fail, not skip.
    bool ready() const { return _port > 0; }
    const std::string& problem() const { return _problem; }
    int port() const { return _port; }
    std::string baseUrl() const { return "https://127.0.0.1:" + std::to_string(_port) + "/"; }
    std::string configUrl() const { return baseUrl() + "remote_config.json"; }
    const std::string& certificate() const { return _cert; }
    const std::string& database() const { return _db; }
    const std::string& folder() const { return _dir; }
    // Replaces the remote configuration document the server serves.
    void WriteConfig(const std::string& json) const;

    // Stops it for good (SIGTERM, and SIGKILL if it does not go within a few seconds).
    void Stop();

    // A certificate no one asked the game to trust (another self-signed one), in the server's folder.
    std::string OtherCertificate() const;
    // The settings file a game run needs to use this server: its addresses and certificate, and whether the
    // consent dialog applies.
    std::string SettingsJson(bool consentRequired = false) const;

private:
    std::string _dir, _cert, _key, _db, _config, _problem;
    int _port = 0;
    pid_t _pid = -1;
    int _output = -1;
};

// Makes a self-signed certificate and key for localhost / 127.0.0.1; false when openssl fails.
bool MakeCertificate(const std::string& cert, const std::string& key);

}  // namespace online_test
