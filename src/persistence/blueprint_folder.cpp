/*
 * Maps blueprint names to files in the blueprints folder and saves, loads, lists and sets them
 * aside. Save, Load and Delete first pass the file name through BlueprintPath and stop with its
 * error if it is refused; the codec then converts between bytes and values. NameFor turns typed
 * text into a base name, to which the caller adds the extension before calling Save.
 */
#include "persistence/blueprint_folder.h"
#include "persistence/blueprint_codec.h"
#include "platform/storage/data_folder.h"
#include <fmt/format.h>
#include <filesystem>
#include <system_error>

namespace Korvane {

namespace {

namespace fs = std::filesystem;

// The file of the folder that `fileName` names, or nothing (with `error`) when it is no plain name of a blueprint
// file.
std::optional<std::string> BlueprintPath(std::string_view fileName, std::string& error) {
    // The name must be longer than the extension, so the extension alone is refused.
    const bool isBlueprint = fileName.size() > BlueprintFolder::kExtension.size() &&
                             fileName.ends_with(BlueprintFolder::kExtension);
    std::optional<std::string> path;
    if (isBlueprint) path = engine::Files::Join(BlueprintFolder::Path(), fileName);
    if (!path) error = fmt::format("\"{}\" is not the name of a blueprint file", fileName);
    return path;
}

}  // namespace

std::string BlueprintFolder::Path() { return engine::DataFolder::BlueprintsPath(); }

// Joins the text without checking it; the file operations below use BlueprintPath instead.
std::string BlueprintFolder::PathOf(std::string_view fileName) { return Path() + "/" + std::string(fileName); }

std::string BlueprintFolder::NameFor(std::string_view typed) {
    // Room for the longest companion: the name is cut so "<name>.bp_backup" still fits the file name limit.
    constexpr size_t kRoom = engine::Files::kMaxFileNameBytes - kExtension.size() - kBackupSuffix.size();
    std::string name = engine::Files::FileNameFromText(typed, kUnnamed);
    if (name.size() > kRoom) {
        // Steps back over UTF-8 continuation bytes so the cut falls between characters. If a
        // two-byte character starts at kRoom - 1, the byte at kRoom is its second, so cut moves to
        // kRoom - 1 and the whole character is dropped.
        size_t cut = kRoom;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    return name;
}

// A name without the extension comes back unchanged, so both forms are accepted.
std::string BlueprintFolder::NameOf(std::string_view fileName) {
    if (fileName.ends_with(kExtension)) fileName.remove_suffix(kExtension.size());
    return std::string(fileName);
}

std::string BlueprintFolder::PreviewPathOf(std::string_view fileName) {
    return PathOf(NameOf(fileName) + "." + std::string(kPreviewExtension));
}

bool BlueprintFolder::Save(std::string_view fileName, const BlueprintRecords::Blueprint& blueprint,
                           std::string& error) {
    std::optional<std::string> path = BlueprintPath(fileName, error);
    if (!path) return false;
    if (!engine::Files::EnsureDirectory(Path())) {
        error = "the blueprints folder cannot be made";
        return false;
    }
    const std::vector<uint8_t> bytes = BlueprintCodec::Write(blueprint);
    return engine::Files::WriteAtomic(*path, bytes.data(), bytes.size(), &error);
}

bool BlueprintFolder::Load(std::string_view fileName, BlueprintRecords::Blueprint& out, std::string& error) {
    std::optional<std::string> path = BlueprintPath(fileName, error);
    if (!path) return false;
    // The size is checked before anything is read, so a huge file (or a device posing as one) is never taken in.
    std::error_code ec;
    // A status query that fails for another reason is also reported as a missing file.
    const fs::file_status status = fs::status(*path, ec);
    if (ec || !fs::exists(status)) {
        error = "the file is missing";
        return false;
    }
    // Directories, pipes and devices stop here, before their size is asked for.
    if (!fs::is_regular_file(status)) {
        error = "it is not a file";
        return false;
    }
    const uintmax_t size = fs::file_size(*path, ec);
    if (ec || size > BlueprintCodec::kMaxFileBytes) {
        // When the size query itself fails, the system's message is given rather than the size
        // limit.
        error = ec ? ec.message() : "the file is too large to be a blueprint";
        return false;
    }
    std::optional<std::vector<uint8_t>> bytes = engine::Files::ReadAll(*path);
    if (!bytes) {
        error = "the file cannot be read";
        return false;
    }
    return BlueprintCodec::Read(*bytes, out, error);
}

bool BlueprintFolder::Delete(std::string_view fileName, std::string& error) {
    std::optional<std::string> path = BlueprintPath(fileName, error);
    if (!path) return false;
    const std::string backup = *path + std::string(kBackupSuffix);
    // Deleting renames the file to its backup name and never replaces an existing backup, so the
    // contents stay on disk.
    if (engine::Files::MoveNoReplace(*path, backup, &error)) return true;
    // Both files still being there means the backup name was taken; otherwise the message from the
    // failed move is kept.
    if (engine::Files::Exists(*path) && engine::Files::Exists(backup))
        error = "a backup of it is already kept; the blueprint stays";
    return false;
}

std::vector<std::string> BlueprintFolder::List() {
    std::vector<std::string> names = engine::Files::ListFiles(Path(), kExtension);
    // The fallback name that NameFor uses is left out of the list, though Load still accepts it.
    std::erase(names, std::string(kUnnamed) + std::string(kExtension));
    return names;
}

}  // namespace Korvane
