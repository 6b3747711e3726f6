/*
 * Recognises which kind of bitmap head the bytes start with and decodes its fields into one common
 * record. The PNG signature is tried first, then the leading size dword chooses between the two
 * header forms. Each decoder reads fields with a fallback of 0, so short input still gives a
 * partly filled record, and mark_cut() notes where it ended. bits_offset() later works only from
 * the sizes that the decoders stored.
 */
#include "neformat/bitmap_info.h"

#include <algorithm>
#include <array>

namespace ne {

namespace {

constexpr std::array<std::uint8_t, PNG_SIGNATURE_SIZE> PNG_SIGNATURE = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The IHDR chunk's length and type, then width, height, bit depth and colour type.
constexpr std::size_t PNG_HEAD_SIZE = PNG_SIGNATURE_SIZE + 8 + 10;

// 0 unless all four bytes lie inside.
std::uint32_t big_endian(byte_view bytes, std::size_t offset) {
    if (!bytes.contains(offset, 4)) return 0;
    std::uint32_t value = 0;
    // The first byte ends up highest: 00 00 01 00 gives 256.
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | *bytes.u8(offset + i);
    return value;
}

// Only the fields that are decoded count towards `head_size`; a missing palette or missing image
// bits do not make the head cut short.
void mark_cut(bitmap_info& info, byte_view bytes, std::size_t head_size) {
    info.state = bytes.size() < head_size ? bitmap_state::cut_short : bitmap_state::whole;
    if (info.state == bitmap_state::cut_short) info.cut_at = bytes.size();
}

// A stated colour count wins over the bit count. Without one, 4 bits give 16 entries and 8 bits
// 256, while 24 bits give none.
std::uint32_t implied_palette(std::uint32_t colours_used, std::uint16_t bit_count) {
    if (colours_used != 0) return colours_used;
    return bit_count >= 1 && bit_count <= 8 ? std::uint32_t{1} << bit_count : 0;
}

bitmap_info decode_png(byte_view bytes) {
    bitmap_info info;
    info.format = bitmap_format::png;
    mark_cut(info, bytes, PNG_HEAD_SIZE);
    // The chunk type lies at offsets 12 to 15, so it is tested only once 16 bytes are there; with
    // fewer the state stays cut_short. A wrong type replaces the state that mark_cut() set and
    // leaves the size fields at 0.
    if (bytes.size() >= PNG_SIGNATURE_SIZE + 8 && bytes.slice(PNG_SIGNATURE_SIZE + 4, 4)->chars() != "IHDR") {
        info.state = bitmap_state::unknown;
        return info;
    }
    info.width = static_cast<std::int32_t>(big_endian(bytes, PNG_SIGNATURE_SIZE + 8));
    info.height = static_cast<std::int32_t>(big_endian(bytes, PNG_SIGNATURE_SIZE + 12));
    info.bit_count = bytes.u8(PNG_SIGNATURE_SIZE + 16).value_or(0);
    info.png_colour_type = bytes.u8(PNG_SIGNATURE_SIZE + 17).value_or(0);
    return info;
}

bitmap_info decode_core_header(byte_view bytes) {
    bitmap_info info;
    info.format = bitmap_format::core_header;
    info.header_size = BITMAP_CORE_HEADER_SIZE;
    mark_cut(info, bytes, BITMAP_CORE_HEADER_SIZE);
    // Unsigned words here, so neither size can come out negative, unlike in the information
    // header.
    info.width = bytes.u16(4).value_or(0);
    info.height = bytes.u16(6).value_or(0);
    info.planes = bytes.u16(8).value_or(0);
    info.bit_count = bytes.u16(10).value_or(0);
    info.palette_entries = implied_palette(0, info.bit_count);
    info.palette_entry_size = 3;
    return info;
}

// `size` is at least 40. It is kept as stored, so that bits_offset() steps over the whole header
// even when it is longer than the part decoded.
bitmap_info decode_info_header(byte_view bytes, std::uint32_t size) {
    bitmap_info info;
    info.format = bitmap_format::info_header;
    info.header_size = size;
    // The later versions add fields past the first 40 bytes; only those are decoded.
    mark_cut(info, bytes, BITMAP_INFO_HEADER_SIZE);
    info.width = static_cast<std::int32_t>(bytes.u32(4).value_or(0));
    info.height = static_cast<std::int32_t>(bytes.u32(8).value_or(0));
    info.planes = bytes.u16(12).value_or(0);
    info.bit_count = bytes.u16(14).value_or(0);
    info.compression = bytes.u32(16).value_or(0);
    info.image_size = bytes.u32(20).value_or(0);
    info.colours_used = bytes.u32(32).value_or(0);
    // Masks are counted only after a 40-byte header; with a longer one mask_bytes stays 0.
    if (info.compression == BI_BITFIELDS && size == BITMAP_INFO_HEADER_SIZE) info.mask_bytes = BITFIELD_MASKS_SIZE;
    info.palette_entries = implied_palette(info.colours_used, info.bit_count);
    info.palette_entry_size = 4;
    return info;
}

}  // namespace

// Summed in 64 bits, since a colour count taken from the file can be close to 2^32 and is
// multiplied by 4. A 40-byte header with 16 colours gives 40 + 0 + 16 * 4 = 104.
std::uint64_t bitmap_info::bits_offset() const {
    if (format != bitmap_format::info_header && format != bitmap_format::core_header) return 0;
    return std::uint64_t{header_size} + mask_bytes + std::uint64_t{palette_entries} * palette_entry_size;
}

bool is_png(byte_view bytes) {
    std::optional<byte_view> head = bytes.slice(0, PNG_SIGNATURE_SIZE);
    return head && std::equal(PNG_SIGNATURE.begin(), PNG_SIGNATURE.end(), head->data());
}

bitmap_info decode_bitmap_info(byte_view bytes) {
    // This has to come before the size test: the signature's first four bytes, read as a dword,
    // are far above 40 and would pass for an information header.
    if (is_png(bytes)) return decode_png(bytes);
    std::optional<std::uint32_t> size = bytes.u32(0);
    if (!size) {
        // Too short to say which head it is.
        bitmap_info info;
        info.state = bitmap_state::cut_short;
        info.cut_at = bytes.size();
        return info;
    }
    if (*size == BITMAP_CORE_HEADER_SIZE) return decode_core_header(bytes);
    if (*size >= BITMAP_INFO_HEADER_SIZE) return decode_info_header(bytes, *size);
    // Sizes below 12 and from 13 to 39 end here, with format and state left at unknown.
    bitmap_info info;
    info.header_size = *size;
    return info;
}

}  // namespace ne
