/*
 * Turns a bitmap_description into resource bytes by appending to one growing buffer: the header,
 * the colour table, then generated bits. An icon image reuses the header and table steps with a
 * doubled height, and a cursor image puts the hotspot in front of an icon image. For a group, each
 * image is built before its directory entry, because the entry stores the finished byte count. The
 * images then go into the resource table ahead of the directory that lists them.
 */
#include "tests/builder/resource_image_builder.h"

namespace nebuild {

namespace {

// Rounds a row up to whole 32-bit units: 10 pixels of 4 bits make 40 bits, (40 + 31) / 32 is 2
// units, so 8 bytes. A negative width counts as 0 and gives an empty row instead of a huge
// unsigned size.
std::size_t row_size(std::int32_t width, std::uint16_t bit_count) {
    const auto w = static_cast<std::size_t>(width < 0 ? 0 : width);
    return (w * bit_count + 31) / 32 * 4;
}

// A negative height marks a top-down bitmap and still has that many rows, so -16 gives 16. It is
// widened to 64 bits before the negation because the lowest 32-bit value has no positive
// counterpart in 32 bits.
std::size_t rows(std::int32_t height) { return static_cast<std::size_t>(height < 0 ? -std::int64_t{height} : height); }

// Bits that differ from byte to byte, so that a copy from a wrong offset shows.
void put_pattern(bytes& out, std::size_t count, std::uint8_t seed) {
    // The cast keeps the low eight bits, so values step by 7 and wrap. As 7 is odd, a value comes
    // back only after 256 bytes; seed 0x11 starts 0x11, 0x18, 0x1F.
    for (std::size_t i = 0; i < count; ++i) out.push_back(static_cast<std::uint8_t>(seed + i * 7));
}

// The header with `stored_height` in place of the image's height.
void put_header(bytes& out, const bitmap_description& format, std::int32_t stored_height, std::size_t image_size) {
    // The core header ends after 12 bytes: it cuts width and height to 16 bits and has no field
    // for compression or image size, so `image_size` goes unused here.
    if (format.core) {
        put_u32(out, BITMAP_CORE_HEADER_SIZE);
        put_u16(out, static_cast<std::uint16_t>(format.width));
        put_u16(out, static_cast<std::uint16_t>(stored_height));
        put_u16(out, format.planes);
        put_u16(out, format.bit_count);
        return;
    }
    put_u32(out, BITMAP_INFO_HEADER_SIZE);
    put_u32(out, static_cast<std::uint32_t>(format.width));
    // The cast keeps the two's complement bits, so a top-down height of -16 is stored as
    // 0xFFFFFFF0.
    put_u32(out, static_cast<std::uint32_t>(stored_height));
    put_u16(out, format.planes);
    put_u16(out, format.bit_count);
    put_u32(out, format.compression);
    put_u32(out, static_cast<std::uint32_t>(image_size));  // biSizeImage
    put_u32(out, 0);                                         // pixels per metre
    put_u32(out, 0);
    put_u32(out, 0);  // colours used: all the bit count allows
    put_u32(out, 0);  // important colours
}

void put_colour_table(bytes& out, const bitmap_description& format) {
    // The 5-6-5 masks stand where the colour table would be. This test has to precede the one on
    // bit count, which would return without writing them for a 16-bit image.
    if (format.compression == BI_BITFIELDS) {
        for (std::uint32_t mask : {0xF800u, 0x07E0u, 0x001Fu}) put_u32(out, mask);
        return;
    }
    if (format.bit_count > 8) return;
    const std::size_t colours = std::size_t{1} << format.bit_count;
    for (std::size_t i = 0; i < colours; ++i) {
        // Spreads the greys evenly from 0 to 255: with 4 bits, colour 1 is 255 / 15 = 17 and
        // colour 15 is 255. A bit count of 0 makes one colour, and the divisor of 1 then avoids a
        // division by zero.
        const auto level = static_cast<std::uint8_t>(i * 255 / (colours - 1 == 0 ? 1 : colours - 1));
        out.insert(out.end(), {level, level, level});
        // Entries are three bytes in the core form and four otherwise, the same widths
        // colour_table_size() multiplies by.
        if (!format.core) put_u8(out, 0);
    }
}

bool run_length(const bitmap_description& format) {
    return format.compression == BI_RLE8 || format.compression == BI_RLE4;
}

void put_u32_big_endian(bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The CRC that PNG uses, over the bytes from `from` to the end of the buffer. Subtracting the low
// bit from zero gives a mask of all ones or all zeros, so the polynomial is applied only when that
// bit was set.
std::uint32_t crc32(const bytes& data, std::size_t from) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = from; i < data.size(); ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void put_chunk(bytes& out, const char* type, const bytes& data) {
    put_u32_big_endian(out, static_cast<std::uint32_t>(data.size()));
    // The stored length covers the data alone, but the CRC covers the type and the data, so the
    // start is noted after the length is written. The CRC runs to the end of the buffer and must
    // be taken before anything else is appended.
    const std::size_t type_at = out.size();
    put_text(out, type);
    out.insert(out.end(), data.begin(), data.end());
    put_u32_big_endian(out, crc32(out, type_at));
}

bytes group(std::uint16_t kind, const std::vector<group_entry>& entries) {
    bytes out;
    put_u16(out, 0);
    put_u16(out, kind);
    put_u16(out, static_cast<std::uint16_t>(entries.size()));
    for (const group_entry& e : entries) {
        // Only the first four bytes of an entry depend on the kind: four single bytes or two
        // words. Both forms therefore take 14 bytes.
        if (kind == 1) {
            put_u8(out, static_cast<std::uint8_t>(e.width));
            put_u8(out, static_cast<std::uint8_t>(e.height));
            put_u8(out, e.colours);
            put_u8(out, e.reserved);
        } else {
            put_u16(out, e.width);
            put_u16(out, e.height);
        }
        put_u16(out, e.planes);
        put_u16(out, e.bit_count);
        put_u32(out, e.bytes_in_resource);
        put_u16(out, e.id);
    }
    return out;
}

// Expects the finished image in `data`; for a cursor its size includes the four hotspot bytes.
group_entry entry_for(const group_image& image, const bytes& data, bool cursor) {
    group_entry e;
    const bitmap_description& f = image.format;
    e.width = static_cast<std::uint16_t>(f.width);
    // A cursor entry's height counts the AND mask, as the image's header does.
    e.height = static_cast<std::uint16_t>(cursor ? 2 * f.height : f.height);
    // A 4-bit image with one plane gives 1 << 4 = 16 colours. From 8 bits on the count no longer
    // fits a byte and is stored as 0, as it is for a bit count of 0.
    e.colours = f.bit_count >= 8 || f.bit_count == 0 ? 0 : static_cast<std::uint8_t>(1u << (f.planes * f.bit_count));
    e.planes = f.planes;
    e.bit_count = f.bit_count;
    e.bytes_in_resource = static_cast<std::uint32_t>(data.size());
    e.id = image.id;
    return e;
}

image_group make_group(const std::vector<group_image>& images, bool cursor) {
    image_group result;
    std::vector<group_entry> entries;
    for (const group_image& image : images) {
        bytes data;
        if (image.png) {
            // A PNG takes only its width and height from the format and keeps the default depth
            // and colour type. Its directory entry still gets planes and bit count from the
            // format.
            data = png_image(static_cast<std::uint32_t>(image.format.width),
                             static_cast<std::uint32_t>(image.format.height));
            // The hotspot goes ahead of the PNG signature as two words, low byte first: 0x0102
            // becomes 02 01.
            if (cursor) data.insert(data.begin(), {static_cast<std::uint8_t>(image.hotspot_x),
                                                    static_cast<std::uint8_t>(image.hotspot_x >> 8),
                                                    static_cast<std::uint8_t>(image.hotspot_y),
                                                    static_cast<std::uint8_t>(image.hotspot_y >> 8)});
        } else {
            data = cursor ? cursor_image(image.format, image.hotspot_x, image.hotspot_y) : icon_image(image.format);
        }
        // The entry reads the size of `data`, so it must be made before the next line moves the
        // bytes away.
        entries.push_back(entry_for(image, data, cursor));
        result.images.emplace_back(image.id, std::move(data));
    }
    result.directory = cursor ? cursor_group(entries) : icon_group(entries);
    return result;
}

void add_group(windows_resources& table, std::uint16_t image_type, std::uint16_t group_type, resource_key group_id,
               const image_group& g) {
    for (const auto& [id, data] : g.images) {
        table.add({image_type, id, data, ne::RESOURCE_MOVEABLE | ne::RESOURCE_PURE | 0x1000});
    }
    table.add({group_type, std::move(group_id), g.directory, ne::RESOURCE_MOVEABLE | ne::RESOURCE_PURE | 0x1000});
}

}  // namespace

// Takes its cases in the same order as put_colour_table(), and the two must change together. A
// 4-bit image has 16 entries: 64 bytes, or 48 in the core form.
std::size_t colour_table_size(const bitmap_description& format) {
    if (format.compression == BI_BITFIELDS) return 12;
    if (format.bit_count > 8) return 0;
    return (std::size_t{1} << format.bit_count) * (format.core ? 3 : 4);
}

std::size_t pixel_bits_size(const bitmap_description& format) {
    if (run_length(format)) return 2;
    // Planes multiply the bits per pixel before the row is padded. A 16 by 16 image of 4 bits and
    // one plane has rows of 8 bytes, 128 in all.
    return row_size(format.width, static_cast<std::uint16_t>(format.bit_count * format.planes)) * rows(format.height);
}

bytes bitmap_resource(const bitmap_description& format) {
    bytes out;
    const std::size_t bits = pixel_bits_size(format);
    put_header(out, format, format.height, format.compression == BI_RGB ? 0 : bits);
    put_colour_table(out, format);
    if (run_length(format)) {
        out.insert(out.end(), {0, 1});  // end of bitmap
    } else {
        put_pattern(out, bits, 0x11);
    }
    return out;
}

bytes icon_image(const bitmap_description& format) {
    bytes out;
    const std::size_t colour_bits = pixel_bits_size(format);
    // The mask has one bit per pixel and its rows are padded on their own: 16 pixels need 2 bytes
    // but take 4, so 16 rows make 64. Its row count comes from the image's own height, not the
    // doubled one in the header.
    const std::size_t mask_bits = row_size(format.width, 1) * rows(format.height);
    put_header(out, format, 2 * format.height, format.compression == BI_RGB ? 0 : colour_bits + mask_bits);
    put_colour_table(out, format);
    // The colour bits and the mask start from different seeds, 20 and 0x80 for a 16 by 16 image of
    // 4 bits, so one cannot pass for the other.
    put_pattern(out, colour_bits, static_cast<std::uint8_t>(format.width + format.bit_count));
    put_pattern(out, mask_bits, 0x80);
    return out;
}

bytes cursor_image(const bitmap_description& format, std::uint16_t hotspot_x, std::uint16_t hotspot_y) {
    bytes out;
    put_u16(out, hotspot_x);
    put_u16(out, hotspot_y);
    const bytes image = icon_image(format);
    out.insert(out.end(), image.begin(), image.end());
    return out;
}

bytes png_image(std::uint32_t width, std::uint32_t height, std::uint8_t bit_depth, std::uint8_t colour_type) {
    bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    bytes header;
    put_u32_big_endian(header, width);
    put_u32_big_endian(header, height);
    header.insert(header.end(), {bit_depth, colour_type, 0, 0, 0});  // compression, filter, interlace
    put_chunk(out, "IHDR", header);
    // No IDAT chunk is written, so a reader finds the dimensions but no pixels. The result is 45
    // bytes: 8 of signature, 25 for IHDR and 12 for the empty IEND.
    put_chunk(out, "IEND", {});
    return out;
}

bytes icon_group(const std::vector<group_entry>& entries) { return group(1, entries); }
bytes cursor_group(const std::vector<group_entry>& entries) { return group(2, entries); }

image_group icons(const std::vector<group_image>& images) { return make_group(images, false); }
image_group cursors(const std::vector<group_image>& images) { return make_group(images, true); }

void add_icon_group(windows_resources& table, resource_key group_id, const image_group& g) {
    add_group(table, ne::RT_ICON, ne::RT_GROUP_ICON, std::move(group_id), g);
}

void add_cursor_group(windows_resources& table, resource_key group_id, const image_group& g) {
    add_group(table, ne::RT_CURSOR, ne::RT_GROUP_CURSOR, std::move(group_id), g);
}

}  // namespace nebuild
