/*
 * Reads the reachability value afresh on each call and keeps nothing, so a caller can poll it
 * while waiting.
 */
#include "online/internet_connection_checker.h"
#include "platform/net/network.h"

namespace Korvane {

bool InternetConnectionChecker::IsPotentiallyConnectedToInternet() {
    engine::NetworkReachability r = engine::Network::reachability();
    return r == engine::NetworkReachability::ViaCarrierDataNetwork ||
           r == engine::NetworkReachability::ViaLocalAreaNetwork;
}

}  // namespace Korvane
