// The bytes of one segment as read from the file, for the relocation listing.
// A fixup may name any 16-bit location, but only the bytes that were read are
// ever touched: outside them a byte reads as zero, a chain link reads as the
// end of its chain, and a write is dropped.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "neformat/byte_view.h"
#include "neformat/table.h"

namespace nelist {

inline constexpr std::uint16_t CHAIN_END = 0xFFFF;

class segment_image {
public:
    // The bytes as read, taken over.
    explicit segment_image(ne::byte_buffer&& bytes)
        : bytes_(std::move(bytes)), size_(bytes_.size()) {}
    // A copy of `bytes`, which stay as they are.
    explicit segment_image(ne::byte_view bytes)
        : bytes_(bytes.data(), bytes.data() + bytes.size()), size_(bytes.size()) {}

    ne::byte_view view() const { return ne::byte_view(bytes_.data(), size_); }

    std::uint8_t byte_at(std::uint32_t offset) const { return view().u8(offset).value_or(0); }
    std::uint16_t word_at(std::uint32_t offset) const {
        return static_cast<std::uint16_t>(byte_at(offset) | byte_at(offset + 1) << 8);
    }
    std::uint32_t dword_at(std::uint32_t offset) const {
        return word_at(offset) | static_cast<std::uint32_t>(word_at(offset + 2)) << 16;
    }
    // The word of a chain at `offset`; a word not wholly read ends the chain.
    // (Every record's location is read, so this one test is the whole check.)
    std::uint16_t link_at(std::uint32_t offset) const {
        if (std::size_t{offset} + 2 > size_) return CHAIN_END;
        const std::uint8_t* word = bytes_.data() + offset;
        return static_cast<std::uint16_t>(word[0] | word[1] << 8);
    }

    void set_word(std::uint32_t offset, std::uint16_t value) {
        set_byte(offset, static_cast<std::uint8_t>(value & 0xFF));
        set_byte(offset + 1, static_cast<std::uint8_t>(value >> 8));
    }

private:
    void set_byte(std::uint32_t offset, std::uint8_t value) {
        if (offset < size_) bytes_[offset] = value;
    }

    ne::byte_buffer bytes_;
    std::size_t size_;
};

}  // namespace nelist
