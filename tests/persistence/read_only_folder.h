#pragma once
// Makes a folder read-only for the calling thread while in scope, as a player's full or locked storage would be.
// Tests run as root on CI, and root writes through permission bits; so this thread also gives up, for the while,
// the capabilities that let root ignore them (capabilities are per thread: other threads keep theirs).
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <string>

namespace blueprint_test {

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::string path) : _path(std::move(path)) {
        ::chmod(_path.c_str(), 0555);
        if (::geteuid() != 0) return;
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        if (::syscall(SYS_capget, &header, _saved) != 0) return;
        __user_cap_data_struct reduced[2] = {_saved[0], _saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        _dropped = ::syscall(SYS_capset, &header, reduced) == 0;
    }
    ~ReadOnlyFolder() {
        if (_dropped) {
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            ::syscall(SYS_capset, &header, _saved);
        }
        ::chmod(_path.c_str(), 0755);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    std::string _path;
    __user_cap_data_struct _saved[2]{};
    bool _dropped = false;
};

}  // namespace blueprint_test
