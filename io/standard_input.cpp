#include "io/standard_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace io {

namespace {

// Keeps errno of the failure that made it close a descriptor.
void close_keeping_errno(int descriptor) {
    const int error = errno;
    ::close(descriptor);
    errno = error;
}

std::string temporary_directory() {
    const char* dir = std::getenv("TMPDIR");
    return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

// A file that no directory lists: O_TMPFILE where the file system has it,
// otherwise a fresh name removed at once.
int unnamed_temporary_file() {
    const std::string dir = temporary_directory();
    int descriptor = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (descriptor >= 0) return descriptor;
    std::string name = dir + "/ne-tools-stdin.XXXXXX";
    descriptor = ::mkostemp(name.data(), O_CLOEXEC);
    if (descriptor >= 0) ::unlink(name.c_str());
    return descriptor;
}

bool write_all(int descriptor, const std::uint8_t* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(descriptor, bytes, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

// Copies what `from` delivers up to its end into `to`; false with errno set
// when a read or a write fails, or (EFBIG) when more than `limit` bytes come.
bool copy_all(int from, int to, std::uint64_t limit) {
    std::vector<std::uint8_t> block(1 << 16);
    std::uint64_t total = 0;
    for (;;) {
        const ssize_t got = ::read(from, block.data(), block.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return true;
        total += static_cast<std::uint64_t>(got);
        if (total > limit) {
            errno = EFBIG;
            return false;
        }
        if (!write_all(to, block.data(), static_cast<std::size_t>(got))) return false;
    }
}

// The descriptor as a stream at its first byte.
std::FILE* stream_of(int descriptor) {
    std::FILE* stream = ::fdopen(descriptor, "rb");
    if (stream == nullptr) {
        close_keeping_errno(descriptor);
        return nullptr;
    }
    std::rewind(stream);
    return stream;
}

}  // namespace

std::FILE* open_as_regular_file(int descriptor, std::uint64_t limit) {
    struct stat status;
    if (::fstat(descriptor, &status) != 0) return nullptr;
    if (S_ISREG(status.st_mode)) {
        const int duplicate = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
        return duplicate < 0 ? nullptr : stream_of(duplicate);
    }
    const int copy = unnamed_temporary_file();
    if (copy < 0) return nullptr;
    if (!copy_all(descriptor, copy, limit)) {
        close_keeping_errno(copy);
        return nullptr;
    }
    return stream_of(copy);
}

}  // namespace io
