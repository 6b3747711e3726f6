// A forward reader over the bytes of one resource, for the templates whose
// records follow each other without a table of offsets (menus, dialogs,
// string tables, accelerators, name tables). Every read is checked against
// the resource's bytes; a read that does not fit yields nothing and leaves
// the position where it was, so a decoder can say where the content ended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "neformat/byte_view.h"

namespace ne {

class content_cursor {
public:
    explicit content_cursor(byte_view bytes, std::size_t position = 0) : bytes_(bytes), position_(position) {}

    std::size_t position() const { return position_; }
    std::size_t left() const { return position_ < bytes_.size() ? bytes_.size() - position_ : 0; }
    bool at_end() const { return left() == 0; }

    std::optional<std::uint8_t> u8() { return advance(bytes_.u8(position_), 1); }
    std::optional<std::uint16_t> u16() { return advance(bytes_.u16(position_), 2); }
    std::optional<std::uint32_t> u32() { return advance(bytes_.u32(position_), 4); }

    // The byte at the position, without moving past it.
    std::optional<std::uint8_t> peek_u8() const { return bytes_.u8(position_); }

    // `length` bytes.
    std::optional<byte_view> block(std::size_t length) { return advance(bytes_.slice(position_, length), length); }

    // A NUL-terminated text, without its NUL; nothing when no NUL lies
    // before the end of the bytes.
    std::optional<byte_view> c_string();

private:
    template <class T>
    std::optional<T> advance(std::optional<T> value, std::size_t size) {
        if (value) position_ += size;
        return value;
    }

    byte_view bytes_;
    std::size_t position_;
};

}  // namespace ne
