// vrem-cli as it starts: a small program without Qt. The runs a file manager or a script makes
// most (fast_path.h) it does itself, as fast as a plain C program starts; every other run goes
// to the commands module, which it loads only then. VREM_CLI_NO_FAST_PATH=1 sends every run
// to the module.

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "fast_path.h"

namespace {

// The module beside the executable, as installed and in the build tree alike.
std::string modulePath()
{
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return VREM_CLI_MODULE;
    std::string path(self, static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/') + 1) + VREM_CLI_MODULE;
}

// Room for the descriptors a batch holds open (a few hundred outputs waiting for the disk),
// made while the process has one thread. Growing the table once the batch's threads run makes
// the kernel wait out every other CPU each time (tens of milliseconds here); a program started
// with only its three standard descriptors would grow it three times.
void reserveDescriptors()
{
    constexpr rlim_t kWanted = 1024;
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur < 4)
        return;
    const int highest = static_cast<int>(std::min(limit.rlim_cur, kWanted) - 1);
    const int any = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (any < 0)
        return;
    const int high = ::fcntl(any, F_DUPFD_CLOEXEC, highest);
    if (high >= 0)
        ::close(high);
    ::close(any);
}

int runModule(int argc, char* argv[])
{
    reserveDescriptors();
    const std::string path = modulePath();
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    using Entry = int (*)(int, char**);
    const auto entry = module ? reinterpret_cast<Entry>(::dlsym(module, "vrem_cli_main")) : nullptr;
    if (!entry) {
        std::fprintf(stderr, "vrem-cli: cannot load its commands from %s: %s\n", path.c_str(), ::dlerror());
        return 1;
    }
    return entry(argc, argv);
}

} // namespace

int main(int argc, char* argv[])
{
    // As the commands do: a full disk or a closed pipe is reported, never a kill halfway.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    const char* forced = std::getenv("VREM_CLI_NO_FAST_PATH");
    if (!forced || !*forced || std::string(forced) == "0")
        if (const auto code = vrem::cli::runFastPath(argc, argv))
            return *code;
    return runModule(argc, argv);
}
