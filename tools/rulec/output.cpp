// The output file, written through a temporary file beside it.
#include "output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <streambuf>

#include "cleanup/created_files.h"

namespace rulec {

namespace {

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Writes all of the `size` bytes at `p` to `fd`; false with errno set.
bool write_all(int fd, const char* p, size_t size) {
    size_t left = size;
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

// A stream buffer that writes to a file descriptor through a buffer of its
// own. The first write that fails is kept, by its errno; after it the
// buffer takes nothing more, so the stream goes bad.
class DescriptorBuffer : public std::streambuf {
public:
    explicit DescriptorBuffer(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }
    // The errno of the write that failed, or 0.
    int error() const { return error_; }

protected:
    int_type overflow(int_type c) override {
        if (!drain()) return traits_type::eof();
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        return c;
    }
    int sync() override { return drain() ? 0 : -1; }

private:
    // Writes what the buffer holds, and empties it; false once a write has
    // failed.
    bool drain() {
        if (error_ != 0) return false;
        if (!write_all(fd_, pbase(), static_cast<size_t>(pptr() - pbase()))) {
            error_ = errno;
            return false;
        }
        setp(buffer_, buffer_ + sizeof buffer_);
        return true;
    }

    int fd_;
    int error_ = 0;
    char buffer_[64 << 10];
};

// Writes to `fd` what `text` puts into the stream it is given, as it comes,
// to its last byte: the errno of the first write that failed, or 0. The
// text stops at that write. What `text` throws passes through.
int write_through(int fd, const std::function<void(std::ostream&)>& text) {
    DescriptorBuffer buffer(fd);
    std::ostream out(&buffer);
    // A write that fails stops the text at once; anything thrown in the
    // stream's own functions comes out as it was thrown.
    out.exceptions(std::ios_base::badbit);
    try {
        text(out);
        out.flush();
    } catch (const std::ios_base::failure&) {
        if (buffer.error() == 0) throw;
    }
    return buffer.error();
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

bool OutputFile::write(const std::function<void(std::ostream&)>& text, std::string* why) {
    int error;
    if (standard_output_) {
        // What the stream holds was written before.
        error = write_through(STDOUT_FILENO, text);
    } else if (temp_.empty()) {
        const int fd = ::open(name_.c_str(), O_WRONLY | O_CLOEXEC);
        error = fd >= 0 ? write_through(fd, text) : errno;
        if (fd >= 0 && close(fd) != 0 && error == 0) error = errno;
    } else {
        error = write_through(fd_, text);
        if (close(fd_) != 0 && error == 0) error = errno;
        fd_ = -1;
        if (error != 0) remove_last_created();
    }
    if (error != 0) *why = std::strerror(error);
    return error == 0;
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
