/*
 * Wraps the file's positioned reads so that a short read and a failed one stay distinguishable.
 */
#include "neformat/file_reader.h"

#include <cerrno>
#include <cstring>

namespace ne {

read_outcome file_reader::read(std::uint64_t offset, std::span<std::uint8_t> into) {
    errno = 0;
    if (into.empty()) return {};
    const std::ptrdiff_t got = file_->read_at(offset, into.data(), into.size());
    // EIO stands in when the file set no errno, since failed() would otherwise take an error of 0
    // for success.
    if (got < 0) return {0, errno != 0 ? errno : EIO};
    return {static_cast<std::size_t>(got), 0};
}

read_outcome file_reader::read_zero_filled(std::uint64_t offset, std::span<std::uint8_t> into) {
    const read_outcome outcome = read(offset, into);
    if (outcome.got < into.size()) std::memset(into.data() + outcome.got, 0, into.size() - outcome.got);
    return outcome;
}

std::optional<std::uint64_t> file_reader::length() {
    // Only a successful answer is cached; after a failure the next call asks again.
    if (!length_) {
        errno = 0;
        const std::int64_t length = file_->length();
        if (length < 0) return std::nullopt;
        length_ = static_cast<std::uint64_t>(length);
    }
    return length_;
}

}  // namespace ne
