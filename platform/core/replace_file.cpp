/*
 * Writes the bytes to a uniquely named file in the target's own folder, gives it its mode, closes
 * it and renames it over the target. The steps share one error number: once it is set the later
 * ones are skipped, except the close, and the temporary file is removed before the error is
 * raised.
 */
#include "platform/core/replace_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/errors.h"

namespace korva::core {

namespace {

mode_t mode_for(const std::string& path) {
    struct stat st {};
    // lstat: a link's target says nothing about the file that replaces it.
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
    // The mask can only be read by setting it, so it is put back at once. With 022 a new file gets
    // 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

void replace_file(const std::string& path, std::string_view bytes) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temporary = folder + "." + name + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) throw Error("Cannot write the file " + path + ": " + std::strerror(errno));
    int error = 0;
    size_t written = 0;
    while (written < bytes.size() && error == 0) {
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            error = n < 0 ? errno : EIO;
        else
            written += static_cast<size_t>(n);
    }
    // mkstemp creates the file as 0600, so the mode has to be set before the rename makes it
    // visible.
    if (error == 0 && fchmod(fd, mode_for(path)) != 0) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        unlink(temporary.c_str());
        throw Error("Cannot write the file " + path + ": " + std::strerror(error));
    }
}

}  // namespace korva::core
