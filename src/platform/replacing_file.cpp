/*
 * Gives a regular destination its new contents in one step: the data goes to a temporary file
 * beside it, and commit() renames that over the old one. The constructor resolves the target, its
 * mode and the route, and leaves error_ set when nothing could be opened. temp_ records the route:
 * empty means a direct write, otherwise it names a file the destructor must still remove.
 */
#include "platform/replacing_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// The mode a new file gets from open(): 0666 less the umask.
mode_t new_file_mode()
{
    // The mask can only be read by setting it, so the old value goes straight back; a mask of 022
    // gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

ReplacingFile::ReplacingFile(std::string path) : path_(std::move(path))
{
    if (path_.empty()) {
        error_ = std::strerror(ENOENT);
        return;
    }
    struct stat st {};
    mode_t mode = new_file_mode();
    if (::lstat(path_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // A link stays a link: its target is what gets replaced.
        char real[PATH_MAX];
        if (::realpath(path_.c_str(), real)) path_ = real;
    }
    if (::stat(path_.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            file_ = std::fopen(path_.c_str(), "wb");
            if (!file_) error_ = std::strerror(errno);
            return;
        }
        // mkostemp() creates its file as 0600, so the old permission bits are carried over to
        // fchmod().
        mode = st.st_mode & 07777;
    }
    temp_ = path_ + ".XXXXXX";
    const int fd = ::mkostemp(temp_.data(), O_CLOEXEC);
    if (fd < 0) {
        error_ = std::strerror(errno);
        temp_.clear();
        return;
    }
    ::fchmod(fd, mode);
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        error_ = std::strerror(errno);
        ::close(fd);
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

ReplacingFile::~ReplacingFile()
{
    if (file_) std::fclose(file_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

bool ReplacingFile::commit()
{
    if (!file_) return false;
    std::FILE* f = file_;
    // Cleared first, so neither the destructor nor a second commit() touches the closed stream.
    file_ = nullptr;
    // ferror() may report an earlier write's failure without setting errno; the zero then becomes
    // EIO below.
    errno = 0;
    bool ok = std::fflush(f) == 0 && !std::ferror(f);
    if (ok && !temp_.empty() && ::fsync(::fileno(f)) != 0) ok = false;
    if (!ok) error_ = std::strerror(errno ? errno : EIO);
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        error_ = std::strerror(errno);
    }
    if (!ok || temp_.empty()) return ok;
    if (::rename(temp_.c_str(), path_.c_str()) != 0) {
        error_ = std::strerror(errno);
        return false;
    }
    temp_.clear();
    return true;
}

}  // namespace platform
