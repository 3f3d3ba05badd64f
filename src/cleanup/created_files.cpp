// The created files and the signals that remove them: the handler reads a
// plain array of paths, and every change to it is made with the guarded
// signals blocked.
#include "cleanup/created_files.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The files that the process created, as the signal handler reads them:
// complete C strings, counted only once they are in place. Every change is
// made with the guarded signals blocked, so the handler never sees one half
// done.
char** created_paths = nullptr;
int created_capacity = 0;
volatile sig_atomic_t created_count = 0;

// The guarded signals: those that end the process by default and can be
// caught, but the ones that report a fault of the process itself (SIGILL,
// SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS), whose state is then
// not to be trusted and which debuggers and sanitizers handle. The
// real-time signals from SIGRTMIN to SIGRTMAX are guarded too. SIGPIPE
// (a write to a closed pipe) is guarded where it ends the process; tarsel
// ignores it before, and so leaves it ignored.
constexpr int kGuardedSignals[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM,
    SIGPROF, SIGXCPU, SIGXFSZ, SIGPIPE,
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
struct sigaction saved_actions[NSIG];  // as the process started
bool handler_installed[NSIG];

// Calls f(sig) for each guarded signal.
template <class F>
void for_each_guarded(F f) {
    for (int sig : kGuardedSignals) f(sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) f(sig);
}

sigset_t guarded_set() {
    sigset_t set;
    sigemptyset(&set);
    for_each_guarded([&](int sig) { sigaddset(&set, sig); });
    return set;
}

// Async-signal-safe: unlink only.
void unlink_created_files() {
    for (sig_atomic_t i = 0; i < created_count; ++i) unlink(created_paths[i]);
}

extern "C" void on_guarded_signal(int sig) {
    unlink_created_files();
    // Then the signal's own action: it is blocked while this runs, so the
    // raised one waits until it is unblocked, and ends the process.
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
    raise(sig);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// Drops the records of the created files, then frees them.
void forget_created_files() {
    GuardedSignalsBlocked blocked;
    char** paths = created_paths;
    const sig_atomic_t count = created_count;
    created_count = 0;
    created_paths = nullptr;
    created_capacity = 0;
    for (sig_atomic_t i = 0; i < count; ++i) delete[] paths[i];
    delete[] paths;
}

void remove_created_files() {
    GuardedSignalsBlocked blocked;
    unlink_created_files();
    forget_created_files();
}

// Room for one more created file; a larger array is put in place with the
// signals blocked.
void reserve_created_slot() {
    if (created_count < created_capacity) return;
    const int capacity = created_capacity == 0 ? 8 : 2 * created_capacity;
    char** fresh = new char*[capacity];
    char** old = created_paths;
    {
        GuardedSignalsBlocked blocked;
        for (sig_atomic_t i = 0; i < created_count; ++i) fresh[i] = old[i];
        created_paths = fresh;
        created_capacity = capacity;
    }
    delete[] old;
}

// The text of the link `path`, or false with errno set.
bool read_link(const std::string& path, std::string& target) {
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        ssize_t n = readlink(path.c_str(), buffer.data(), buffer.size());
        if (n < 0) return false;
        if (static_cast<std::size_t>(n) < buffer.size()) {
            target.assign(buffer.data(), static_cast<std::size_t>(n));
            return true;
        }
        buffer.resize(2 * buffer.size());
    }
}

}  // namespace

GuardedSignalsBlocked::GuardedSignalsBlocked() {
    sigset_t set = guarded_set();
    sigprocmask(SIG_BLOCK, &set, &old_);
}

GuardedSignalsBlocked::~GuardedSignalsBlocked() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

void guard_created_files() {
    std::atexit(remove_created_files);
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = on_guarded_signal;
    action.sa_mask = guarded_set();
    action.sa_flags = SA_RESTART;
    for_each_guarded([&](int sig) {
        if (sigaction(sig, nullptr, &saved_actions[sig]) != 0) return;
        // A signal that the process was started to ignore stays ignored.
        if (saved_actions[sig].sa_handler == SIG_IGN) return;
        handler_installed[sig] = sigaction(sig, &action, nullptr) == 0;
    });
}

namespace {

// Creates a file with `make` on a copy of `path`, which it may change (as
// mkstemps fills in its template), and records the copy for removal, with
// no signal in between; the descriptor, or -1 with errno set.
template <class Make>
int create_and_record(std::string* path, Make make) {
    reserve_created_slot();
    char* copy = new char[path->size() + 1];
    std::memcpy(copy, path->c_str(), path->size() + 1);
    int fd, error;
    {
        GuardedSignalsBlocked blocked;
        fd = make(copy);
        error = errno;
        if (fd >= 0) {
            created_paths[created_count] = copy;
            created_count = created_count + 1;
        }
    }
    if (fd < 0) delete[] copy;
    else *path = copy;
    errno = error;
    return fd;
}

}  // namespace

int create_recorded(const std::string& path) {
    std::string name = path;
    return create_and_record(&name, [](char* p) { return open(p, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); });
}

int create_recorded_unique(std::string* path, int suffix_length) {
    return create_and_record(path, [suffix_length](char* p) {
        int fd = mkostemps(p, suffix_length, O_CLOEXEC);
        if (fd < 0) return fd;
        // mkostemps makes the file for its owner alone: it gets the mode of
        // any new file instead.
        const mode_t mask = umask(0);
        umask(mask);
        if (fchmod(fd, 0666 & ~mask) != 0) {
            const int error = errno;
            unlink(p);
            close(fd);
            errno = error;
            return -1;
        }
        return fd;
    });
}

void remove_last_created() {
    char* path;
    {
        GuardedSignalsBlocked blocked;
        path = created_paths[created_count - 1];
        unlink(path);
        created_count = created_count - 1;
    }
    delete[] path;
}

void keep_created_files() {
    GuardedSignalsBlocked blocked;
    forget_created_files();
    for_each_guarded([](int sig) {
        if (handler_installed[sig]) sigaction(sig, &saved_actions[sig], nullptr);
    });
}

bool final_path(const char* name, std::string& path) {
    constexpr int kMaxLinks = 40;
    path = name;
    for (int links = 0;; ++links) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        if (links == kMaxLinks) {
            errno = ELOOP;
            return false;
        }
        std::string target;
        if (!read_link(path, target)) return false;
        if (target.empty()) {
            errno = ENOENT;
            return false;
        }
        // A relative target is read from the link's own folder.
        if (target[0] != '/') {
            const std::size_t slash = path.rfind('/');
            if (slash != std::string::npos) target.insert(0, path, 0, slash + 1);
        }
        path = target;
    }
}
