// The standard files that -extract makes of image resources, laid out as
// pieces: bytes made here (the file headers and directories) and ranges of
// the executable copied as they stand (the images), so that no image is
// held in memory whole.
//
//   .ico  the group icon's directory (reserved 0, type 1, count), one
//         16-byte entry per image (the group entry's width, height, colour
//         count, reserved byte, planes and bit count, then the image's size
//         and its offset in the .ico), then the images, PNG ones as stored;
//   .cur  the same with type 2, each entry's width and height as bytes
//         (the group's doubled height halved), colours and reserved 0, and
//         the hotspot in place of planes and bit count, taken from the first
//         4 bytes of the cursor resource, whose rest is the image;
//   .bmp  the 14-byte file header ("BM", file size, two reserved words, the
//         offset of the bits past header, masks and palette) and the DIB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "neformat/byte_view.h"
#include "neformat/resource_table.h"

namespace nepeek {

// Bytes of a file to write: made here when `bytes` is used, or `length`
// bytes of the executable at `offset`.
struct file_piece {
    std::vector<std::uint8_t> bytes;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    bool from_executable = false;
};

struct file_plan {
    std::vector<file_piece> pieces;
    std::uint64_t size() const;
};

// A resource with the part of its bytes the file holds.
struct held_resource {
    const ne::resource_entry* entry = nullptr;
    std::uint64_t held = 0;  // of entry->length, up to the file's end

    bool whole() const { return held == entry->length; }
};

// The icon (3) or cursor (1) resources with integer ids, by id; the first
// of the table for an id used twice.
using image_resources = std::map<std::uint16_t, held_resource>;

// Reads `size` bytes at `offset` of the executable, which holds them.
using byte_reader = std::function<std::vector<std::uint8_t>(std::uint64_t offset, std::size_t size)>;

// What could not go into a file: each an explanation for a warning.
struct image_plan {
    file_plan plan;
    bool written = false;              // false: the resource is skipped (`problems` says why)
    std::vector<std::string> problems;  // images left out, or why nothing is written
    bool reached_bound = false;        // `budget` ran out before the last image
};

// The .ico or .cur of the group directory `directory`, taking each image's
// bytes out of `budget` along with its entry's 16 bytes; a directory that
// fits, with no image, is still written only when the group names none.
image_plan group_file(ne::byte_view directory, bool cursor, const image_resources& images,
                      const byte_reader& read, std::uint64_t& budget);

// The .bmp of the bitmap resource, when its head decodes and its bits lie
// inside it; its size is taken out of `budget`.
image_plan bitmap_file(const held_resource& bitmap, const byte_reader& read, std::uint64_t& budget);

}  // namespace nepeek
