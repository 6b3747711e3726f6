/*
 * Makes control bytes visible one byte at a time: into a caller's buffer, as a count, or as a new
 * string. The three loops stop at the same NUL and use the same control-byte test, so a change to
 * one belongs in all, or counts no longer match the text.
 */
#include "io/visible_text.h"

namespace io {

char8_t* write_visible_bytes(char8_t* at, std::string_view text) {
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0) break;
        if (is_control_byte(byte)) {
            *at++ = u8'^';
            *at++ = static_cast<char8_t>(caret_partner(byte));
        } else {
            *at++ = static_cast<char8_t>(byte);
        }
    }
    return at;
}

std::size_t visible_size(std::string_view text) {
    std::size_t size = 0;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0) break;
        // "a", a tab and "b" count 1 + 2 + 1 = 4.
        size += is_control_byte(byte) ? 2 : 1;
    }
    return size;
}

std::string visible(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0) break;
        if (is_control_byte(byte)) {
            shown += '^';
            shown += caret_partner(byte);
        } else {
            shown += c;
        }
    }
    return shown;
}

}  // namespace io
