// Names that the tools print come from the file or the command line and may
// hold any byte. Written as they stand, a line end or a tab in one would add
// forged lines or fields to a listing that scripts read, and an escape would
// drive the terminal of whoever reads a report. So a byte below 0x20 is
// written as '^' and the byte + 0x40 (a line end as "^J", a tab as "^I", an
// escape as "^["), 0x7F as "^?", and every other byte, '^' and bytes from
// 0x80 up included, as it is. A NUL ends the text, as it ends a C string.
//
// Only what is written changes: every decision about a name is made on its
// bytes as stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace io {

constexpr bool is_control_byte(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The character after the caret of a control byte.
constexpr char caret_partner(unsigned char c) { return c == 0x7F ? '?' : static_cast<char>(c + 0x40); }

// The bytes a visible text of `size` bytes may take.
constexpr std::size_t visible_room(std::size_t size) { return 2 * size; }

namespace visible_detail {

// Nonzero when a byte of `chunk` is a control byte or a NUL: below 0x20,
// or 0x7F. The answer is exact for the word as a whole (a borrow only runs
// on from a byte that is flagged itself), though not for which byte.
template <typename word>
constexpr word control_bytes_in(word chunk) {
    constexpr word ones = static_cast<word>(~word{0}) / 0xFF;
    constexpr word highs = ones * 0x80;
    const word below_space = (chunk - ones * 0x20) & ~chunk & highs;
    const word deletes = chunk ^ (ones * 0x7F);
    return below_space | ((deletes - ones) & ~deletes & highs);
}

template <typename word>
word load(const char* from) {
    word value;
    std::memcpy(&value, from, sizeof value);
    return value;
}

template <typename word>
void store(char8_t* to, word value) {
    std::memcpy(to, &value, sizeof value);
}

// Copies a plain text of 4 to 16 bytes in two words that may overlap,
// unless it holds a control byte; true when it was copied.
template <typename word>
bool copy_plain(char8_t* at, const char* text, std::size_t size) {
    const word first = load<word>(text), last = load<word>(text + size - sizeof(word));
    if (control_bytes_in(first) | control_bytes_in(last)) return false;
    store(at, first);
    store(at + size - sizeof(word), last);
    return true;
}

}  // namespace visible_detail

// write_visible() one byte after the other.
char8_t* write_visible_bytes(char8_t* at, std::string_view text);

// Writes the visible form of `text` at `at`, which has room for
// visible_room(text.size()) bytes, and returns the end of what was written.
// Names are short and nearly always plain: one of 4 to 16 bytes is tested
// and copied in two words, a longer one eight bytes at a time.
inline char8_t* write_visible(char8_t* at, std::string_view text) {
    using namespace visible_detail;
    const char* bytes = text.data();
    const std::size_t size = text.size();
    if (size >= 8) {
        if (size <= 16) {
            if (copy_plain<std::uint64_t>(at, bytes, size)) return at + size;
        } else {
            std::uint64_t found = control_bytes_in(load<std::uint64_t>(bytes + size - 8));
            for (std::size_t i = 0; i + 8 <= size; i += 8) {
                found |= control_bytes_in(load<std::uint64_t>(bytes + i));
            }
            if (!found) {
                std::memcpy(at, bytes, size);
                return at + size;
            }
        }
    } else if (size >= 4) {
        if (copy_plain<std::uint32_t>(at, bytes, size)) return at + size;
    } else if (size != 0) {
        // One to three bytes: the first, the middle and the last.
        const auto first = static_cast<unsigned char>(bytes[0]);
        const auto middle = static_cast<unsigned char>(bytes[size / 2]);
        const auto last = static_cast<unsigned char>(bytes[size - 1]);
        if (!is_control_byte(first) && !is_control_byte(middle) && !is_control_byte(last)) {
            at[0] = first;
            at[size / 2] = middle;
            at[size - 1] = last;
            return at + size;
        }
    } else {
        return at;
    }
    return write_visible_bytes(at, text);
}

// The number of characters the visible form of `text` takes.
std::size_t visible_size(std::string_view text);

// The visible form of `text`, for messages put together before they are written.
std::string visible(std::string_view text);

}  // namespace io
