/*
 * Finds the next NUL with memchr over the unread tail and steps past it, so repeated calls walk
 * through texts stored back to back.
 */
#include "neformat/content_cursor.h"

#include <cstring>

namespace ne {

std::optional<byte_view> content_cursor::c_string() {
    const byte_view rest = bytes_.tail(position_);
    const void* nul = rest.empty() ? nullptr : std::memchr(rest.data(), 0, rest.size());
    if (!nul) return std::nullopt;
    const auto length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - rest.data());
    position_ += length + 1;
    return byte_view(rest.data(), length);
}

}  // namespace ne
