#include "common/config_stream.h"

#include <algorithm>
#include <cerrno>

namespace common {

bool config_stream::seek(std::uint64_t to) {
    errno = 0;
    if (to == UNSEEKABLE) {
        errno = EINVAL;
        return false;
    }
    position = to;
    return true;
}

bool config_stream::read(std::span<std::uint8_t> into) {
    errno = 0;
    if (file == nullptr) {
        errno = EBADF;
        return false;
    }
    if (position >= POSITION_LIMIT) return false;
    // A read that starts below 4 GiB ends there.
    const std::uint64_t below_limit = POSITION_LIMIT - position;
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(into.size(), below_limit));
    const std::ptrdiff_t got = file->read_at(position, into.data(), count);
    if (got < 0) return false;  // errno as the file left it
    position += static_cast<std::uint64_t>(got);
    if (static_cast<std::size_t>(got) < into.size()) {
        errno = 0;  // the file ended; no system error
        return false;
    }
    return true;
}

}  // namespace common
