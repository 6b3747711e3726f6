/*
 * Plans .ico, .cur and .bmp files from image resources without writing anything. group_file and
 * bitmap_file check a resource, charge the file's size to the caller's budget and return a plan:
 * one piece of header bytes built here, then ranges of the executable to copy. Through the reader
 * they fetch only hotspots and bitmap heads. Damage is returned as problem texts and an exhausted
 * budget as reached_bound, so the caller decides how to warn and whether to stop.
 */
#include "nepeek/extract_images.h"

#include <algorithm>
#include <cstdint>

#include "neformat/bitmap_info.h"
#include "neformat/icon_group.h"

namespace nepeek {

namespace {

// The header and entry sizes must equal what the put_ calls below emit, because budget charges and
// image offsets are worked out from them.
constexpr std::size_t FILE_DIRECTORY_HEADER_SIZE = 6;
constexpr std::size_t FILE_DIRECTORY_ENTRY_SIZE = 16;
constexpr std::size_t BITMAP_FILE_HEADER_SIZE = 14;
constexpr std::size_t HOTSPOT_SIZE = 4;
// Enough of a DIB for its head: the largest information header, or a PNG's IHDR.
constexpr std::size_t IMAGE_HEAD_SIZE = 124;

void put_u8(std::vector<std::uint8_t>& out, std::uint8_t value) { out.push_back(value); }
// Low byte first, whatever the host's byte order: 0x1234 goes out as 34 12. put_u32 builds on this
// with the low half first.
void put_u16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put_u16(out, static_cast<std::uint16_t>(value));
    put_u16(out, static_cast<std::uint16_t>(value >> 16));
}

// A width or height as a directory entry's byte: 256 and more as 0.
std::uint8_t size_byte(std::uint32_t value) { return value >= 256 ? 0 : static_cast<std::uint8_t>(value); }

// All or nothing: when the bytes do not fit, the budget stays as it was.
bool take(std::uint64_t& budget, std::uint64_t bytes) {
    if (bytes > budget) return false;
    budget -= bytes;
    return true;
}

// An image that passed the checks and is already charged to the budget. For a cursor, offset and
// size leave out the hotspot.
struct chosen_image {
    ne::icon_group_entry entry;
    std::uint64_t offset;  // in the executable
    std::uint64_t size;    // written
    std::uint16_t hotspot_x = 0;
    std::uint16_t hotspot_y = 0;
};

std::string image_word(bool cursor) { return cursor ? "cursor " : "icon "; }

}  // namespace

std::uint64_t file_plan::size() const {
    std::uint64_t total = 0;
    for (const file_piece& piece : pieces) total += piece.from_executable ? piece.length : piece.bytes.size();
    return total;
}

// Works in two passes: the first selects and charges the images, the second builds the directory.
// The count and the offsets depend on how many images were selected, so no entry can be built
// before the first pass ends.
image_plan group_file(ne::byte_view directory, bool cursor, const image_resources& images,
                      const byte_reader& read, std::uint64_t& budget) {
    image_plan result;
    const ne::icon_group group =
        ne::decode_icon_group(directory, cursor ? ne::icon_group_layout::cursor : ne::icon_group_layout::icon);
    if (group.state != ne::icon_group_state::whole) {
        result.problems.push_back("its directory is cut short");
        return result;
    }
    if (!take(budget, FILE_DIRECTORY_HEADER_SIZE)) {
        result.reached_bound = true;
        return result;
    }
    std::vector<chosen_image> chosen;
    // Every offset in the file must fit its 32-bit field.
    std::uint64_t file_size = FILE_DIRECTORY_HEADER_SIZE;
    for (const ne::icon_group_entry& entry : group.entries) {
        const std::string name = image_word(cursor) + std::to_string(entry.image_id);
        auto found = images.find(entry.image_id);
        if (found == images.end()) {
            result.problems.push_back(name + " is missing");
            continue;
        }
        const held_resource& image = found->second;
        if (!image.whole()) {
            result.problems.push_back(name + " is cut short by the end of the file");
            continue;
        }
        chosen_image c{entry, image.entry->offset, image.held};
        if (cursor) {
            if (image.held < HOTSPOT_SIZE) {
                result.problems.push_back(name + " has no hotspot");
                continue;
            }
            const std::vector<std::uint8_t> hotspot = read(image.entry->offset, HOTSPOT_SIZE);
            const ne::byte_view spot(hotspot);
            c.hotspot_x = spot.u16(0).value_or(0);
            c.hotspot_y = spot.u16(2).value_or(0);
            // The hotspot moves into the directory entry, so the image begins 4 bytes later: a
            // cursor resource of 1000 bytes gives an image of 996.
            c.offset += HOTSPOT_SIZE;
            c.size -= HOTSPOT_SIZE;
        }
        file_size += FILE_DIRECTORY_ENTRY_SIZE + c.size;
        // The 32-bit limit is tested first, so an image that breaks it takes nothing from the
        // budget. Images selected before this one are kept and still make a file.
        if (file_size > UINT32_MAX || !take(budget, FILE_DIRECTORY_ENTRY_SIZE + c.size)) {
            result.reached_bound = true;
            break;
        }
        chosen.push_back(c);
    }
    // A group that names images but has none left gives no file; a group that names none goes on
    // and becomes a bare 6-byte header.
    if (chosen.empty() && !group.entries.empty()) return result;

    file_piece head;
    put_u16(head.bytes, 0);
    put_u16(head.bytes, cursor ? ne::ICON_GROUP_TYPE_CURSOR : ne::ICON_GROUP_TYPE_ICON);
    put_u16(head.bytes, static_cast<std::uint16_t>(chosen.size()));
    // The images follow the directory in the entries' order.
    std::uint64_t at = FILE_DIRECTORY_HEADER_SIZE + FILE_DIRECTORY_ENTRY_SIZE * chosen.size();
    // For images of 1000 and 500 bytes `at` starts at 6 + 2 * 16 = 38, the second image lies at
    // 1038 and the file ends at 1538. That is the total file_size reached above, so the casts to
    // 32 bits lose nothing.
    for (const chosen_image& c : chosen) {
        if (cursor) {
            put_u8(head.bytes, size_byte(c.entry.width));
            // Halved before it is narrowed to a byte: 64 becomes 32, while 512 becomes 256 and is
            // stored as 0.
            put_u8(head.bytes, size_byte(c.entry.height / 2u));
            put_u8(head.bytes, 0);
            put_u8(head.bytes, 0);
            put_u16(head.bytes, c.hotspot_x);
            put_u16(head.bytes, c.hotspot_y);
        } else {
            put_u8(head.bytes, size_byte(c.entry.width));
            put_u8(head.bytes, size_byte(c.entry.height));
            put_u8(head.bytes, c.entry.colour_count);
            put_u8(head.bytes, c.entry.reserved);
            put_u16(head.bytes, c.entry.planes);
            put_u16(head.bytes, c.entry.bit_count);
        }
        put_u32(head.bytes, static_cast<std::uint32_t>(c.size));
        put_u32(head.bytes, static_cast<std::uint32_t>(at));
        at += c.size;
    }
    result.plan.pieces.push_back(std::move(head));
    // Must run in the same order as the loop above, or the offsets in the directory would point at
    // the wrong images.
    for (const chosen_image& c : chosen) {
        file_piece image;
        image.from_executable = true;
        image.offset = c.offset;
        image.length = c.size;
        result.plan.pieces.push_back(std::move(image));
    }
    result.written = true;
    return result;
}

image_plan bitmap_file(const held_resource& bitmap, const byte_reader& read, std::uint64_t& budget) {
    image_plan result;
    if (!bitmap.whole()) {
        result.problems.push_back("it is cut short by the end of the file");
        return result;
    }
    // A bitmap shorter than the head size is read only as far as it goes; the decoder's state then
    // tells whether that was enough.
    const std::vector<std::uint8_t> head_bytes =
        read(bitmap.entry->offset, static_cast<std::size_t>(std::min<std::uint64_t>(bitmap.held, IMAGE_HEAD_SIZE)));
    const ne::bitmap_info info = ne::decode_bitmap_info(head_bytes);
    const bool dib = info.format == ne::bitmap_format::info_header || info.format == ne::bitmap_format::core_header;
    if (!dib || info.state != ne::bitmap_state::whole) {
        result.problems.push_back("its header is not a bitmap's");
        return result;
    }
    // An offset equal to the held size passes, so a bitmap with no bits after its palette is still
    // written.
    if (info.bits_offset() > bitmap.held) {
        result.problems.push_back("its palette runs past its end");
        return result;
    }
    const std::uint64_t file_size = BITMAP_FILE_HEADER_SIZE + bitmap.held;
    if (!take(budget, file_size)) {
        result.reached_bound = true;
        return result;
    }
    file_piece head;
    put_u8(head.bytes, 'B');
    put_u8(head.bytes, 'M');
    put_u32(head.bytes, static_cast<std::uint32_t>(file_size));
    put_u16(head.bytes, 0);
    put_u16(head.bytes, 0);
    // The offset counts from the start of the .bmp, hence the added 14. A 40-byte header with a
    // 16-colour palette of 64 bytes puts the bits at 104 in the resource and at 118 in the file.
    put_u32(head.bytes, static_cast<std::uint32_t>(BITMAP_FILE_HEADER_SIZE + info.bits_offset()));
    result.plan.pieces.push_back(std::move(head));
    file_piece dib_bytes;
    dib_bytes.from_executable = true;
    dib_bytes.offset = bitmap.entry->offset;
    dib_bytes.length = bitmap.held;
    result.plan.pieces.push_back(std::move(dib_bytes));
    result.written = true;
    return result;
}

}  // namespace nepeek
