// Decoding the head of a device-independent bitmap as icon (3), cursor (1)
// and bitmap (2) resources hold it. A cursor's image follows a 4-byte
// hotspot, which the caller strips first; a bitmap resource has no 14-byte
// file header.
//
// The head is one of:
//   - an information header: size dword (40, or more for the later
//     versions), width and height (signed dwords; an icon's or a cursor's
//     height counts the AND mask too), planes word, bit count word,
//     compression dword, image size dword, two resolution dwords, colours
//     used dword, colours important dword; then, when the compression is 3
//     (bit fields) and the size 40, three colour masks of 4 bytes; then the
//     palette of 4-byte entries;
//   - a core header: size dword 12, width, height, planes and bit count
//     words; then the palette of 3-byte entries;
//   - a PNG image (icons only): the 8-byte signature, then the IHDR chunk
//     (length, "IHDR", width and height as big-endian dwords, bit depth,
//     colour type).
#pragma once

#include <cstddef>
#include <cstdint>

#include "neformat/byte_view.h"

namespace ne {

inline constexpr std::uint32_t BITMAP_CORE_HEADER_SIZE = 12;
inline constexpr std::uint32_t BITMAP_INFO_HEADER_SIZE = 40;
inline constexpr std::uint32_t BI_BITFIELDS = 3;
inline constexpr std::size_t BITFIELD_MASKS_SIZE = 12;
inline constexpr std::size_t PNG_SIGNATURE_SIZE = 8;

// The forms the head takes.
enum class bitmap_format {
    unknown,      // neither a header size of 12 or 40 and more, nor a PNG signature
    info_header,
    core_header,
    png,
};

// How much of the head the bytes held.
enum class bitmap_state {
    whole,       // every field of the head
    cut_short,   // the bytes end inside the head, at `cut_at`; the fields past it are 0
    unknown,     // the format is unknown, or a PNG does not begin with its IHDR chunk
};

struct bitmap_info {
    bitmap_format format = bitmap_format::unknown;
    bitmap_state state = bitmap_state::unknown;
    std::size_t cut_at = 0;

    std::uint32_t header_size = 0;  // the size dword; 0 for a PNG
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bit_count = 0;  // a PNG's bit depth
    std::uint32_t compression = 0;
    std::uint32_t image_size = 0;
    std::uint32_t colours_used = 0;
    std::uint8_t png_colour_type = 0;

    // What the head implies follows it: the colour masks and the palette.
    std::uint32_t mask_bytes = 0;        // BITFIELD_MASKS_SIZE for bit fields after a 40-byte header
    std::uint32_t palette_entries = 0;   // colours used, or 1 << bit count up to 8 bits
    std::uint32_t palette_entry_size = 0;  // 4, or 3 after a core header

    // The bytes from the head's start to the image bits: header, masks,
    // palette. May exceed what the resource holds; 0 for PNG and unknown.
    std::uint64_t bits_offset() const;
};

// True when `bytes` begin with the PNG signature.
bool is_png(byte_view bytes);

// Decodes the head at the start of `bytes`.
bitmap_info decode_bitmap_info(byte_view bytes);

}  // namespace ne
