// Loaded into a program under test with LD_PRELOAD: fsync of a file whose
// path contains $SLOW_SYNC_MATCH first waits $SLOW_SYNC_MS milliseconds (or
// until a signal comes), so a test can act while that file is being saved.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

bool Matches(int fd, const char* match)
{
    char path[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), path, sizeof path - 1);
    if (length <= 0) return false;
    path[length] = '\0';
    return std::strstr(path, match) != nullptr;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int fsync(int fd)
{
    using Fsync = int (*)(int);
    static const auto real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    const char* match = std::getenv("SLOW_SYNC_MATCH");
    const char* ms = std::getenv("SLOW_SYNC_MS");
    if (match && *match && ms && Matches(fd, match)) {
        const long wait = std::atol(ms);
        const timespec pause{wait / 1000, (wait % 1000) * 1000000};
        ::nanosleep(&pause, nullptr);
    }
    return real(fd);
}
