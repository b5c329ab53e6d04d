/*
 * Finds the data folder and wraps the system's file calls so that expected failures come back as
 * false or an empty optional, in several functions with the reason in an optional string.
 * IsSafeFileName is the one test for names: FileNameFromText bends text until it passes, and Join
 * builds no path without it. The functions that take a whole path use it as given and check no
 * name. Writing makes no folders, so EnsureDirectory has to come first. The only state kept here
 * is the counter behind WriteAtomic's temporary names.
 */
#include "platform/storage/data_folder.h"
#include "platform/scene/application.h"
#include "platform/scene/log.h"
#include <SDL.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {
std::string ErrnoText(int err) { return std::system_category().message(err); }

// Callers may pass null when they do not want the reason.
void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}
}  // namespace

const std::string& DataFolder::Path() { return Application::persistentDataPath(); }

std::string DataFolder::DefaultUserPath(const char* organisation, const char* application) {
    char* path = SDL_GetPrefPath(organisation, application);
    if (!path) return {};
    std::string result(path);
    // SDL allocated the string, so it is copied first and then released with SDL's own free.
    SDL_free(path);
    while (result.size() > 1 && result.back() == '/') result.pop_back();
    return result;
}

std::string DataFolder::BlueprintsPath() {
    std::string path = Path();
    // With an empty data path no slash is added: the result is the relative "Blueprints", not
    // "/Blueprints" at the root.
    if (!path.empty() && path.back() != '/') path += '/';
    return path + "Blueprints";
}

bool Files::EnsureDirectory(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    if (fs::is_directory(path, ec)) return true;
    fs::create_directories(path, ec);
    if (ec || !fs::is_directory(path)) {
        Log::Error("cannot create the folder \"{}\": {}", path, ec ? ec.message() : "a file is in the way");
        return false;
    }
    return true;
}

namespace {
// Takes an unsigned char because bytes of 0x80 and up are negative in a signed char; they would
// pass as below 0x20, and every non-ASCII UTF-8 name would be refused.
bool IsForbiddenInName(unsigned char c) { return c == '/' || c == '\\' || c < 0x20 || c == 0x7f; }
}  // namespace

bool Files::IsSafeFileName(std::string_view name) {
    if (name.empty() || name.size() > kMaxFileNameBytes) return false;
    bool dotsOnly = true;
    for (char c : name) {
        if (IsForbiddenInName(static_cast<unsigned char>(c))) return false;
        if (c != '.') dotsOnly = false;
    }
    return !dotsOnly;
}

std::string Files::FileNameFromText(std::string_view text, std::string_view ifEmpty) {
    if (IsSafeFileName(text)) return std::string(text);
    std::string name;
    for (char c : text) name += IsForbiddenInName(static_cast<unsigned char>(c)) ? '_' : c;
    if (name.empty()) name = ifEmpty;
    // Also true of an empty name, which stays empty here and is caught by the last check.
    if (name.find_first_not_of('.') == std::string::npos) name.assign(name.size(), '_');
    if (name.size() > kMaxFileNameBytes) {
        // name[cut] is the first byte dropped. If a three-byte character starts at byte 199,
        // name[200] is a continuation byte, so cut steps back to 199 and the whole character goes.
        size_t cut = kMaxFileNameBytes;
        // Back up to the first byte of a UTF-8 character, so the name does not end in half of one.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    // The steps above can still leave an unsafe name: 200 dots followed by "a" are cut to dots
    // only, and `ifEmpty` is not cleaned of separators.
    if (!IsSafeFileName(name)) return "_";
    return name;
}

std::optional<std::string> Files::Join(std::string_view folder, std::string_view name) {
    if (!IsSafeFileName(name)) return std::nullopt;
    std::string path(folder);
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    return path;
}

std::vector<std::string> Files::ListFiles(const std::string& folder, std::string_view extension) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    if (ec) return names;
    for (; it != end; it.increment(ec)) {
        // A listing that fails midway returns the names gathered so far.
        if (ec) break;
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        std::string name = it->path().filename().string();
        // The length test comes first because the subtraction would wrap around for a name shorter
        // than the extension.
        if (name.size() >= extension.size() &&
            std::string_view(name).substr(name.size() - extension.size()) == extension)
            names.push_back(std::move(name));
    }
    return names;
}

bool Files::Exists(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a link whose target is gone still counts as existing.
    return ::lstat(path.c_str(), &st) == 0;
}

std::optional<std::vector<uint8_t>> Files::ReadAll(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    // fread returns 0 both at the end and on an error; only ferror tells them apart, so a partly
    // read file is never returned as whole. An empty file gives an empty vector, not nullopt.
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return std::nullopt;
    return bytes;
}

bool Files::WriteAtomic(const std::string& path, const void* data, size_t size, std::string* error) {
    static std::atomic<uint64_t> counter{0};
    // Process id and counter keep two writers of the same path, in other threads or processes, off
    // each other's temporary file. It sits beside the target because rename cannot cross file
    // systems.
    std::string temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetError(error, ErrnoText(errno));
        return false;
    }
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    while (left > 0) {
        ssize_t w = ::write(fd, p, left);
        if (w < 0) {
            if (errno == EINTR) continue;
            // Saved at once, since close and unlink may overwrite errno.
            int err = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            SetError(error, ErrnoText(err));
            return false;
        }
        // write may take fewer bytes than asked; the loop goes on from where it stopped.
        p += w;
        left -= static_cast<size_t>(w);
    }
    // The data is flushed before the rename; otherwise a power cut could leave the new name on a
    // file whose contents never reached the disk.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        SetError(error, ErrnoText(err));
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        SetError(error, ErrnoText(err));
        return false;
    }
    // The rename itself lives in the folder: flush it too, so a power cut after a save does not bring back the
    // old file.
    std::string folder = fs::path(path).parent_path().string();
    // The new file is already in place, so failing to open or flush the folder does not turn the
    // result into a failure.
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool Files::Remove(const std::string& path, std::string* error) {
    struct stat st;
    // lstat looks at the entry itself, so a link to a folder is removed as a link and the folder
    // stays.
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        SetError(error, "it is a folder");
        return false;
    }
    if (::unlink(path.c_str()) != 0) {
        SetError(error, ErrnoText(errno));
        return false;
    }
    return true;
}

bool Files::CanWrite(const std::string& path, std::string* error) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        SetError(error, "it is a folder");
        return false;
    }
    // Without O_CREAT a missing file shows up as ENOENT, and without O_TRUNC the contents of an
    // existing one survive.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    if (errno != ENOENT) {
        SetError(error, ErrnoText(errno));
        return false;
    }
    // O_EXCL ensures that the file removed below is the one made here, not one that another
    // process created in the meantime.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetError(error, ErrnoText(errno));
        return false;
    }
    ::close(fd);
    ::unlink(path.c_str());
    return true;
}

bool Files::MoveNoReplace(const std::string& from, const std::string& to, std::string* error) {
    // A hard link fails when the target exists, so the check and the move are one step; file systems without
    // links fall back to checking first.
    if (::link(from.c_str(), to.c_str()) == 0) {
        // Both names now point to the same file. If the old one cannot be removed, the new one is
        // taken back, so a failed move leaves things as they were.
        if (::unlink(from.c_str()) != 0) {
            int err = errno;
            ::unlink(to.c_str());
            SetError(error, ErrnoText(err));
            return false;
        }
        return true;
    }
    int err = errno;
    if (err == EEXIST) {
        SetError(error, "the target already exists");
        return false;
    }
    // Only errors that mean a link cannot be made here lead to the fallback. After EXDEV the
    // rename fails too: nothing is copied between file systems.
    if (err != EPERM && err != EXDEV && err != ENOTSUP && err != EMLINK) {
        SetError(error, ErrnoText(err));
        return false;
    }
    if (Exists(to)) {
        SetError(error, "the target already exists");
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) != 0) {
        SetError(error, ErrnoText(errno));
        return false;
    }
    return true;
}

}  // namespace engine
