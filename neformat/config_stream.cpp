/*
 * Keeps a read position over the file's reader and reports the outcome of each seek or read in
 * both error_ and errno.
 */
#include "neformat/config_stream.h"

#include <algorithm>
#include <cerrno>

namespace ne {

bool config_stream::fail(int error_number) {
    error_ = error_number;
    errno = error_number;
    return false;
}

bool config_stream::seek(std::uint64_t to) {
    if (to == UNSEEKABLE) return fail(EINVAL);
    error_ = errno = 0;
    position_ = to;
    return true;
}

bool config_stream::read(std::span<std::uint8_t> into) {
    if (!reader_) return fail(EBADF);
    if (position_ >= POSITION_LIMIT) return fail(0);
    // A read that starts below 4 GiB ends there.
    const std::uint64_t below_limit = POSITION_LIMIT - position_;
    // At 0xFFFFFFFE a 4-byte read asks for 2 bytes only, and the size check below then reports it
    // as short.
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(into.size(), below_limit));
    const read_outcome outcome = reader_->read(position_, into.first(count));
    if (outcome.failed()) return fail(outcome.error);
    // The position moves by what arrived, even when the read turns out short.
    position_ += outcome.got;
    if (outcome.got < into.size()) return fail(0);  // the file ended; no system error
    error_ = errno = 0;
    return true;
}

}  // namespace ne
