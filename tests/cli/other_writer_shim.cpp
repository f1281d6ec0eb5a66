// Preloaded into vrem-cli by a test, it plays another program that changes a file while
// vrem-cli is rewriting it: when vrem-cli forces one of its temporary files (".NAME.vrem-XXXXXX")
// to disk, a byte is added to NAME beside it.

#include <climits>
#include <cstdio>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

void changeTargetOf(int fd)
{
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    char link[PATH_MAX];
    const ssize_t n = ::readlink(proc, link, sizeof link - 1);
    if (n > 0) {
        const std::string path(link, static_cast<std::size_t>(n));
        const std::size_t slash = path.rfind('/'), mark = path.rfind(".vrem-");
        if (slash != std::string::npos && mark != std::string::npos && mark > slash + 2 && path[slash + 1] == '.') {
            const std::string target = path.substr(0, slash + 1) + path.substr(slash + 2, mark - slash - 2);
            const int other = ::open(target.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            if (other >= 0) {
                if (::write(other, "!", 1) != 1) {
                    // the test sees the file unchanged and fails
                }
                ::close(other);
            }
        }
    }
}

} // namespace

extern "C" int fsync(int fd)
{
    using Sync = int (*)(int);
    static const auto real = reinterpret_cast<Sync>(::dlsym(RTLD_NEXT, "fsync"));
    changeTargetOf(fd);
    return real(fd);
}

extern "C" int fdatasync(int fd)
{
    using Sync = int (*)(int);
    static const auto real = reinterpret_cast<Sync>(::dlsym(RTLD_NEXT, "fdatasync"));
    changeTargetOf(fd);
    return real(fd);
}
