// Writes the image resources of the Windows resource table for the fixture
// builder: device-independent bitmaps (BITMAPINFOHEADER or BITMAPCOREHEADER
// with their colour table and bits), icon and cursor images (the bitmap with
// its height doubled for the AND mask, a cursor's led by its hotspot), PNG
// images as far as their IHDR, and the group directories (types 14 and 12)
// that list the images by resource id. A damaged resource is the same
// description with one field set wrong, or its bytes cut.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tests/builder/ne_builder.h"
#include "tests/builder/resource_builder.h"

namespace nebuild {

// The DIB compression values.
inline constexpr std::uint32_t BI_RGB = 0;
inline constexpr std::uint32_t BI_RLE8 = 1;
inline constexpr std::uint32_t BI_RLE4 = 2;
inline constexpr std::uint32_t BI_BITFIELDS = 3;

// The size of BITMAPINFOHEADER and of BITMAPCOREHEADER.
inline constexpr std::uint32_t BITMAP_INFO_HEADER_SIZE = 40;
inline constexpr std::uint32_t BITMAP_CORE_HEADER_SIZE = 12;

struct bitmap_description {
    std::int32_t width = 16;
    std::int32_t height = 16;
    std::uint16_t planes = 1;
    std::uint16_t bit_count = 4;
    std::uint32_t compression = BI_RGB;
    // BITMAPCOREHEADER (word sizes, RGBTRIPLE colours) in place of BITMAPINFOHEADER.
    bool core = false;
};

// The bytes of the colour table (with the three BI_BITFIELDS masks) and
// of the pixel rows, as the header describes them. RLE bits are one
// end-of-bitmap escape.
std::size_t colour_table_size(const bitmap_description& format);
std::size_t pixel_bits_size(const bitmap_description& format);

// A bitmap resource (type 2): the header, the colour table, the bits.
bytes bitmap_resource(const bitmap_description& format);

// An icon image (type 3): the header's height twice the image's, for the
// colour bits and the AND mask that follows them.
bytes icon_image(const bitmap_description& format);

// A cursor image (type 1): the hotspot words, then an icon image.
bytes cursor_image(const bitmap_description& format, std::uint16_t hotspot_x, std::uint16_t hotspot_y);

// A PNG image: the signature, the IHDR chunk (with its CRC) and IEND.
bytes png_image(std::uint32_t width, std::uint32_t height, std::uint8_t bit_depth = 8,
                std::uint8_t colour_type = 6);

// One entry of a group directory. Icons store width, height and colours in
// bytes (256 as 0) with a reserved byte; cursors store width and height as
// words (the height doubled, as the image's header has it) and no colours.
struct group_entry {
    std::uint16_t width = 16;
    std::uint16_t height = 16;
    std::uint8_t colours = 16;
    std::uint8_t reserved = 0;
    std::uint16_t planes = 1;
    std::uint16_t bit_count = 4;
    std::uint32_t bytes_in_resource = 0;
    std::uint16_t id = 1;
};

// The 6-byte directory header (reserved 0, type 1 for icons or 2 for
// cursors, count) and the 14-byte entries.
bytes icon_group(const std::vector<group_entry>& entries);
bytes cursor_group(const std::vector<group_entry>& entries);

// An image of a group, and the entry that names it.
struct group_image {
    std::uint16_t id = 1;
    bitmap_description format;
    bool png = false;                  // a PNG of the format's width and height
    std::uint16_t hotspot_x = 0;       // cursors only
    std::uint16_t hotspot_y = 0;
};

struct image_group {
    bytes directory;
    std::vector<std::pair<std::uint16_t, bytes>> images;  // id and bytes, in the entries' order
};

// The directory and the images of a group, each entry's fields taken from
// its image (an icon's colour count is 0 from 8 bits per pixel on).
image_group icons(const std::vector<group_image>& images);
image_group cursors(const std::vector<group_image>& images);

// Adds the images (type 3 or 1) and then the directory (type 14 or 12, id
// `group_id`) to the table.
void add_icon_group(windows_resources& table, resource_key group_id, const image_group& group);
void add_cursor_group(windows_resources& table, resource_key group_id, const image_group& group);

}  // namespace nebuild
