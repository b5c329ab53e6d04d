#pragma once
// Whether the ad providers may try to load: the device reports a network through its mobile data or a local
// network. No connection is tried; the answer is the system's (or "offline" in the settings).
namespace Korvane {

class InternetConnectionChecker {
public:
    static bool IsPotentiallyConnectedToInternet();
};

}  // namespace Korvane
