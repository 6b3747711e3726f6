// Writes the extraction sample for check_extracted.py: the library to
// FILE, and to EXPECTED what its resources were built from, one fact a
// line, so that the check compares the files nepeek writes with the
// description and not with anything the writer computed:
//
//   file NAME                                      a file -extract writes
//   icon FILE WIDTH HEIGHT COLOURS PLANES BITS HEX   an image of an .ico
//   cursor FILE WIDTH HEIGHT HOTSPOT_X HOTSPOT_Y HEX  an image of a .cur
//   bitmap FILE HEX                                the DIB of a .bmp
//   raw FILE HEX                                   the bytes of an .fnt or .bin
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "tests/builder/resource_extract_builder.h"

namespace {

std::string hex(const nebuild::bytes& data) {
    std::string text;
    char digits[3];
    for (std::uint8_t byte : data) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        text += digits;
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: write_extract_fixture FILE EXPECTED\n";
        return 2;
    }
    const nebuild::extract_sample sample = nebuild::make_extract_sample();
    const nebuild::bytes file = nebuild::extract_sample_dll(sample).build();
    std::ofstream(argv[1], std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                   static_cast<std::streamsize>(file.size()));
    std::ofstream expected(argv[2]);
    for (const std::string& name : sample.file_names) expected << "file " << name << "\n";
    for (const nebuild::sample_image& i : sample.icon_images) {
        expected << "icon groupicon-1.ico " << i.width << " " << i.height << " " << unsigned{i.colours} << " "
                 << i.planes << " " << i.bit_count << " " << hex(i.data) << "\n";
    }
    for (const nebuild::sample_image& i : sample.cursor_images) {
        expected << "cursor groupcursor-n-ARROW.cur " << i.width << " " << i.height << " " << i.hotspot_x << " "
                 << i.hotspot_y << " " << hex(i.data) << "\n";
    }
    const char* bitmap_files[] = {"bitmap-3.bmp", "bitmap-n-LOGO.bmp", "bitmap-4.bmp"};
    for (std::size_t i = 0; i < sample.bitmaps.size(); ++i) {
        expected << "bitmap " << bitmap_files[i] << " " << hex(sample.bitmaps[i].second) << "\n";
    }
    for (const auto& [name, data] : sample.raw_files) expected << "raw " << name << " " << hex(data) << "\n";
    return expected ? 0 : 1;
}
