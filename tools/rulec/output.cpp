// The output file, written through a temporary file beside it.
#include "output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cleanup/created_files.h"

namespace rulec {

namespace {

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Writes all of `text` to `fd`; false with errno set.
bool write_all(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool OutputFile::open(const std::string& name, std::string* why) {
    name_ = name;
    struct stat st {};
    bool exists = stat(name.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) {
        *why = std::strerror(errno);
        return false;
    }
    if (exists && S_ISDIR(st.st_mode)) {
        *why = std::strerror(EISDIR);
        return false;
    }
    // Standard output's own file, whatever the path: written through it, so
    // that the tables come where they are made among what the run prints.
    struct stat out {};
    if (exists && fstat(STDOUT_FILENO, &out) == 0 && same_file(st, out)) {
        standard_output_ = true;
        return true;
    }
    if (exists && !S_ISREG(st.st_mode)) return true;  // written in place
    if (!final_path(name.c_str(), path_)) {
        *why = std::strerror(errno);
        return false;
    }
    // A link that does not read as the path of its file (one of /proc/self/fd
    // for a file that was removed) leaves no path where a rename would
    // replace that file.
    struct stat end {};
    if (exists && (stat(path_.c_str(), &end) != 0 || !same_file(st, end))) {
        *why = "the file it names has no path";
        return false;
    }
    const size_t slash = path_.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path_.substr(0, slash + 1);
    temp_ = folder + "rulec-XXXXXX.tmp";
    fd_ = create_recorded_unique(&temp_, 4);
    if (fd_ >= 0) return true;
    *why = std::strerror(errno);
    temp_.clear();
    return false;
}

bool OutputFile::write(const std::string& text, std::string* why) {
    if (standard_output_) {
        // What the stream holds was written before.
        if (write_all(STDOUT_FILENO, text)) return true;
        *why = std::strerror(errno);
        return false;
    }
    if (temp_.empty()) {
        int fd = ::open(name_.c_str(), O_WRONLY | O_CLOEXEC);
        bool ok = fd >= 0 && write_all(fd, text);
        int error = errno;
        if (fd >= 0 && close(fd) != 0 && ok) {
            ok = false;
            error = errno;
        }
        if (!ok) *why = std::strerror(error);
        return ok;
    }
    bool ok = write_all(fd_, text);
    int error = errno;
    if (close(fd_) != 0 && ok) {
        ok = false;
        error = errno;
    }
    fd_ = -1;
    if (!ok) {
        remove_last_created();
        *why = std::strerror(error);
    }
    return ok;
}

bool OutputFile::commit(std::string* why) {
    if (temp_.empty()) return true;
    // Renamed and kept at once for the signals: one that comes before finds
    // the temporary file to remove, one that comes after finds the output in
    // place.
    GuardedSignalsBlocked blocked;
    if (std::rename(temp_.c_str(), path_.c_str()) != 0) {
        *why = std::strerror(errno);
        remove_last_created();
        return false;
    }
    keep_created_files();
    return true;
}

}  // namespace rulec
