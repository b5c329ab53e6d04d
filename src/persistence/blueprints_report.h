#pragma once
// The "blueprints" section of the state report: the gallery's listing of the blueprints folder ("files"), the
// gallery's entries while it is open (each with whether its preview is shown), the blueprint loaded and whether it
// waits for placement, the last save, load, delete or placement with its outcome and the panel's message, and the
// state of the last preview picture.
namespace Korvane {

class BlueprintsReport {
public:
    static void Register();
};

}  // namespace Korvane
