// A library holding one resource of every kind that nepeek -extract writes
// as its own file: a group icon with a bitmap image and a PNG image, a
// named group cursor, bitmaps with each header and colour table, a font, a
// resource with a hostile name and a version resource. The tests of the
// extraction and the program that writes the fixture for the Python
// read-back share it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/builder/ne_builder.h"
#include "tests/builder/resource_builder.h"
#include "tests/builder/resource_image_builder.h"

namespace nebuild {

// What an image of the sample's groups is, as its description says,
// for a check that does not read the image's own header.
struct sample_image {
    std::uint16_t width = 0;
    std::uint16_t height = 0;  // the image's, not twice it
    std::uint8_t colours = 0;
    std::uint16_t planes = 0;
    std::uint16_t bit_count = 0;
    std::uint16_t hotspot_x = 0;
    std::uint16_t hotspot_y = 0;
    bytes data;  // the image, a cursor's without its hotspot
};

struct extract_sample {
    // Group icon #1: a 32 x 32 4-bit image (icon #1) and a 48 x 48 PNG (icon #2).
    image_group icons;
    std::vector<sample_image> icon_images;
    // Group cursor "ARROW": a 32 x 32 1-bit image with its hotspot at (5, 9) (cursor #1).
    image_group cursors;
    std::vector<sample_image> cursor_images;
    // Bitmap #3 (8 bits, information header), "LOGO" (1 bit, core header),
    // #4 (16 bits in bit fields).
    std::vector<std::pair<resource_key, bytes>> bitmaps;
    bytes font;    // font #5
    bytes rcdata;  // RCDATA "../../x"
    bytes version;

    // The files -extract writes, in the table's order, and the bytes the
    // resources of each .fnt and .bin hold.
    std::vector<std::string> file_names;
    std::vector<std::pair<std::string, bytes>> raw_files;
};

extract_sample make_extract_sample();

// The library "EXTRACT" holding the sample's resources in that order.
ne_builder extract_sample_dll(const extract_sample& sample);

}  // namespace nebuild
