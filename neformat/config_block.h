// The extender's configuration block: 514 bytes at the start of an image's
// load module, holding the run-time switches and the offsets of texts such as
// the extender's version. Blocks are stored in several layouts; the reader
// hands out only the current one ("C5"), converting the older "C4" and "C3".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace ne {

// The bytes of one configuration block.
inline constexpr std::size_t CFG_BLOCK_SIZE = 514;

// Layout signatures, the word at CFG_LAYOUT_SIGNATURE.
inline constexpr std::uint16_t CFG_LAYOUT_C2 = 0x3243;  // obsolete
inline constexpr std::uint16_t CFG_LAYOUT_C3 = 0x3343;
inline constexpr std::uint16_t CFG_LAYOUT_C4 = 0x3443;
inline constexpr std::uint16_t CFG_LAYOUT_C5 = 0x3543;  // current

// Offsets of the fields in a block of the current layout.
inline constexpr std::size_t CFG_LAYOUT_SIGNATURE = 0x32;
inline constexpr std::size_t CFG_PRODUCT_CODE = 0x38;
inline constexpr std::size_t CFG_BASE_OFFSET = 0x3A;
// Counted from the block's file position: the switches are a length word and
// the text; the version text ends with a NUL.
inline constexpr std::size_t CFG_SWITCHES_OFFSET = 0x3E;
inline constexpr std::size_t CFG_SECOND_TEXT_OFFSET = 0x42;
inline constexpr std::size_t CFG_THIRD_TEXT_OFFSET = 0x46;
inline constexpr std::size_t CFG_VERSION_OFFSET = 0x4A;
inline constexpr std::size_t CFG_FURTHER_ITEM_OFFSET = 0x4E;  // 0 when there is none

// Product codes: 'P' in the low byte, a product letter '1' to 'V' in the high.
inline constexpr std::uint8_t CFG_PRODUCT_MARK = 'P';
inline constexpr std::uint8_t CFG_FIRST_PRODUCT_LETTER = '1';
inline constexpr std::uint8_t CFG_LAST_PRODUCT_LETTER = 'V';
inline constexpr std::uint16_t RAVELIN_BIND_STUB = 0x4F50;  // "PO"

// One configuration block's bytes, with readers of its fields.
struct cfg_block {
    std::array<std::uint8_t, CFG_BLOCK_SIZE> bytes{};

    // Little-endian fields; an offset whose field would leave the block
    // reads 0 and writes nothing.
    std::uint16_t word_at(std::size_t offset) const;
    std::uint32_t dword_at(std::size_t offset) const;
    void set_word(std::size_t offset, std::uint16_t value);
    void set_dword(std::size_t offset, std::uint32_t value);

    // The fields of the current layout.
    std::uint16_t layout_signature() const { return word_at(CFG_LAYOUT_SIGNATURE); }
    std::uint16_t product_code() const { return word_at(CFG_PRODUCT_CODE); }
    std::uint32_t base_offset() const { return dword_at(CFG_BASE_OFFSET); }
    std::uint32_t switches_offset() const { return dword_at(CFG_SWITCHES_OFFSET); }
    std::uint32_t version_offset() const { return dword_at(CFG_VERSION_OFFSET); }
};

// True for a product word of the extender family.
bool product_code_known(std::uint16_t product);

// Writes `stored`, a "C5", "C4" or "C3" block as read from an image, into
// `current` in the current layout with a base of 0. The far addresses of a
// "C3" block inside an NE image count only by their offset words. Returns
// false, leaving `current` alone, for any other layout signature.
bool convert_to_current_layout(const cfg_block& stored, bool in_ne_image, cfg_block& current);

}  // namespace ne
