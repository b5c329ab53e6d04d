#pragma once
// The blueprints folder: the data folder's "Blueprints", one "<name>.bp" file per saved blueprint with its preview
// "<name>.png" beside it. Deleting moves a blueprint to "<name>.bp_backup" and never overwrites a backup already
// there; the gallery lists the "*.bp" files only, never the unnamed "-.bp".
//
// A name the player typed becomes one file name inside the folder and nothing else: path separators and control
// characters are replaced by '_', a name of dots only has its dots replaced, an empty name becomes "-", and a long
// one is cut at a whole character (so saving always keeps the capture, under a name the panel then shows). Names
// that reach Load and Delete must already be such a file name; any other is refused.
#include "persistence/blueprint.h"
#include <string>
#include <string_view>
#include <vector>

namespace Korvane {

class BlueprintFolder {
public:
    static constexpr std::string_view kExtension = ".bp";
    static constexpr std::string_view kPreviewExtension = "png";
    static constexpr std::string_view kBackupSuffix = "_backup";
    static constexpr std::string_view kUnnamed = "-";

    // The folder's path (it may not exist yet), and the path of one of its files.
    static std::string Path();
    static std::string PathOf(std::string_view fileName);

    // The blueprint name a typed text saves under ("" -> "-", "a/b" -> "a_b"), and its file name ("a_b.bp").
    static std::string NameFor(std::string_view typed);
    static std::string FileNameFor(std::string_view typed) { return NameFor(typed) + std::string(kExtension); }
    // "bridge.bp" -> "bridge": only the extension goes.
    static std::string NameOf(std::string_view fileName);
    // The preview beside a blueprint file: "png" in place of its extension's "bp" ("a.bp.bp" -> "a.bp.png").
    static std::string PreviewPathOf(std::string_view fileName);

    // Writes the blueprint to `fileName`, creating the folder first, replacing a file of that name as one step (a
    // failed save leaves the old file whole). False with the reason.
    static bool Save(std::string_view fileName, const BlueprintRecords::Blueprint& blueprint, std::string& error);
    // Reads `fileName` of the folder. False with the reason (missing, unreadable, too large, not a blueprint).
    static bool Load(std::string_view fileName, BlueprintRecords::Blueprint& out, std::string& error);
    // Moves `fileName` to its "_backup" name. Refused (false) when that backup exists; the blueprint stays.
    static bool Delete(std::string_view fileName, std::string& error);
    // The blueprint files of the folder, in the order the folder lists them; none when it does not exist.
    static std::vector<std::string> List();
};

}  // namespace Korvane
