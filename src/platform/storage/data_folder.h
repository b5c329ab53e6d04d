#pragma once
// The per-user data folder (blueprints, previews, the key-value store, the settings file) and the few file
// operations the game needs. Names typed by the user become one file-name component inside a folder, never a
// path: Files::Join refuses anything that could leave the folder.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class DataFolder {
public:
    // The folder in force: Application::persistentDataPath(), which the runner sets (--data-dir for tests).
    static const std::string& Path();
    // The platform's per-user folder for this game (created if missing), or "" when the platform has none.
    static std::string DefaultUserPath(const char* organisation, const char* application);
    // Where saved blueprints and their preview pictures live: the data folder's "Blueprints" folder. Not created
    // here; Files::EnsureDirectory makes it when the first blueprint is saved.
    static std::string BlueprintsPath();
};

class Files {
public:
    // Creates the folder and its parents when missing. False (with a log line) when it cannot be made or a file
    // of that name is in the way.
    static bool EnsureDirectory(const std::string& path);
    // Longest file name accepted, in bytes: room is left below the file system's 255 for the ".png" and "_backup"
    // companions and a temporary suffix.
    static constexpr size_t kMaxFileNameBytes = 200;
    // A name usable as one component inside a folder: not empty, not dots only, no '/', '\\', NUL or other
    // control character, at most kMaxFileNameBytes long.
    static bool IsSafeFileName(std::string_view name);
    // Turns text the player typed into a safe file name: path separators and control characters become '_', a
    // name of dots only has its dots replaced the same way, an empty one becomes `ifEmpty`, and a long one is cut
    // at a whole character within kMaxFileNameBytes. Safe names come back unchanged.
    static std::string FileNameFromText(std::string_view text, std::string_view ifEmpty = "-");
    // folder + "/" + name, or nothing when the name is not safe.
    static std::optional<std::string> Join(std::string_view folder, std::string_view name);
    // Names (not paths) of the regular files in `folder` whose name ends with `extension` exactly (".bp" lists
    // "a.bp", not "a.bp_backup" or "a.BP"), in the order the folder listing returns them. A folder that does not
    // exist lists nothing.
    static std::vector<std::string> ListFiles(const std::string& folder, std::string_view extension);
    static bool Exists(const std::string& path);
    static std::optional<std::vector<uint8_t>> ReadAll(const std::string& path);
    // Writes through a temporary file beside `path` and renames it over `path`, so a reader (or a crash) sees the
    // old file or the new one, never half of one. Safe to call from any thread.
    static bool WriteAtomic(const std::string& path, const void* data, size_t size, std::string* error = nullptr);
    // Removes a file (not a folder). False when there was nothing to remove or it could not be removed.
    static bool Remove(const std::string& path, std::string* error = nullptr);
    // Renames `from` to `to`, refusing (false) when `to` already exists: an existing file is never overwritten.
    static bool MoveNoReplace(const std::string& from, const std::string& to, std::string* error = nullptr);
    // Whether a file could be written at `path` now, found without changing anything there: an existing file is
    // opened for appending, a missing one is made and removed again. False with the reason (no such folder, a
    // folder in the way, no permission, a read-only disk).
    static bool CanWrite(const std::string& path, std::string* error = nullptr);
};

}  // namespace engine
