// Preloaded (LD_PRELOAD) by golden cases: open() of the path that
// TARSEL_FAIL_OPEN names fails with ENOENT, as on a system without that
// file; every other open() goes to the kernel as usual.
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

extern "C" int open(const char* path, int flags, ...) {
    const char* failing = std::getenv("TARSEL_FAIL_OPEN");
    if (failing != nullptr && std::strcmp(path, failing) == 0) {
        errno = ENOENT;
        return -1;
    }
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    return static_cast<int>(syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

extern "C" int open64(const char* path, int flags, ...) __attribute__((alias("open")));
