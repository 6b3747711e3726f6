/*
 * Writes the lines of image resources from bytes the caller has already read. An image is
 * described by its header alone, after a cursor's hotspot has been stepped over; a group is a list
 * of entries, each checked against the images the resource table really holds. Decoding and the
 * wording of most warnings come from the neformat calls, while this code picks the layout,
 * corrects heights that count a mask, and writes what was decoded before any warning about the
 * group.
 */
#include "nepeek/resource_image_contents.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "neformat/bitmap_info.h"
#include "neformat/icon_group.h"
#include "neformat/resource_content_warnings.h"

namespace nepeek {

namespace {

constexpr const char* INDENT = "      ";

// The value is an index into the names: 3 gives BI_BITFIELDS, while 6 is past the last name and
// gives "compression 0x00000006".
std::string compression_word(std::uint32_t compression) {
    static constexpr const char* words[] = {"BI_RGB", "BI_RLE8", "BI_RLE4", "BI_BITFIELDS", "BI_JPEG", "BI_PNG"};
    if (compression < std::size(words)) return words[compression];
    char text[24];
    std::snprintf(text, sizeof text, "compression 0x%08X", static_cast<unsigned>(compression));
    return text;
}

void write_warning(report& run, const std::string& sentence) {
    run.out.str(INDENT).str("Warning: ").str(sentence).str("\n");
}

// "32 x 32, planes 1, bit count 4, BI_RGB", or "PNG 256 x 256, bit depth 8".
void write_head(report& run, const ne::bitmap_info& info, bool counts_mask) {
    char text[160];
    // A PNG's height is written as stated. The halving below is for bitmap headers, where an icon
    // stated as 32 x 64 is written as 32 x 32.
    if (info.format == ne::bitmap_format::png) {
        std::snprintf(text, sizeof text, "PNG %u x %u, bit depth %u, colour type %u",
                      static_cast<unsigned>(info.width), static_cast<unsigned>(info.height),
                      unsigned{info.bit_count}, unsigned{info.png_colour_type});
    } else {
        // An icon's or a cursor's header counts the AND mask below the image in its height.
        const long height = counts_mask ? info.height / 2 : info.height;
        std::snprintf(text, sizeof text, "%ld x %ld, planes %u, bit count %u, %s", static_cast<long>(info.width),
                      height, unsigned{info.planes}, unsigned{info.bit_count},
                      compression_word(info.compression).c_str());
    }
    run.out.str(INDENT).str(text).str("\n");
}

}  // namespace

void write_image(report& run, const ne::resource_entry& r, ne::byte_view bytes) {
    ne::byte_view image = bytes;
    if (r.type.number == ne::RT_CURSOR) {
        // The two hotspot words are dereferenced below without a check of their own, so a cursor
        // too short to hold them has to return here.
        if (bytes.size() < ne::CURSOR_HOTSPOT_SIZE) {
            write_warning(run, ne::CURSOR_HOTSPOT_CUT);
            return;
        }
        char text[48];
        std::snprintf(text, sizeof text, "Hotspot %u, %u\n", unsigned{*bytes.u16(0)}, unsigned{*bytes.u16(2)});
        run.out.str(INDENT).str(text);
        // The bitmap header of a cursor starts after the hotspot; decoding from the first byte
        // would take the hotspot for header fields.
        image = bytes.tail(ne::CURSOR_HOTSPOT_SIZE);
    }
    const ne::bitmap_info info = ne::decode_bitmap_info(image);
    if (info.state != ne::bitmap_state::whole) {
        // The difference is the number of bytes stepped over before the header: the hotspot's size
        // for a cursor, 0 for an icon or a bitmap.
        write_warning(run, ne::bitmap_head_warning(info, bytes.size() - image.size()));
        return;
    }
    // A plain bitmap has no mask, so its height is not halved.
    write_head(run, info, r.type.number != ne::RT_BITMAP);
}

void write_image_group(report& run, const ne::resource_table& table, const ne::resource_entry& r,
                       ne::byte_view bytes) {
    const bool cursors = r.type.number == ne::RT_GROUP_CURSOR;
    const ne::icon_group group =
        ne::decode_icon_group(bytes, cursors ? ne::icon_group_layout::cursor : ne::icon_group_layout::icon);
    const char* kind = cursors ? "Cursor" : "Icon";
    // The ids must be in ascending order for the binary search below. They are fetched once for
    // the group, not once per entry.
    const std::vector<std::uint16_t> images = ne::group_image_ids(table, group.layout);
    for (const ne::icon_group_entry& e : group.entries) {
        char text[160];
        if (cursors) {
            // The stored height counts the AND mask below the image.
            std::snprintf(text, sizeof text, "%s %u: %u x %u, planes %u, bit count %u, %lu bytes\n", kind,
                          unsigned{e.image_id}, unsigned{e.width}, unsigned{e.height} / 2, unsigned{e.planes},
                          unsigned{e.bit_count}, static_cast<unsigned long>(e.bytes_in_resource));
        } else {
            // A width or height of 0 stands for 256.
            std::snprintf(text, sizeof text, "%s %u: %u x %u, colours %u, planes %u, bit count %u, %lu bytes\n",
                          kind, unsigned{e.image_id}, e.width == 0 ? 256u : unsigned{e.width},
                          e.height == 0 ? 256u : unsigned{e.height}, unsigned{e.colour_count}, unsigned{e.planes},
                          unsigned{e.bit_count}, static_cast<unsigned long>(e.bytes_in_resource));
        }
        run.out.str(INDENT).str(text);
        // The entry's line stays even when its image is missing, and the warning follows directly
        // below it. Two entries naming the same missing image give two warnings.
        if (!std::binary_search(images.begin(), images.end(), e.image_id)) {
            write_warning(run, ne::missing_group_image_warning(group.layout, e.image_id));
        }
    }
    if (const std::optional<std::string> warning = ne::icon_group_warning(group)) write_warning(run, *warning);
}

}  // namespace nepeek
