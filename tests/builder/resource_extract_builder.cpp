/*
 * Builds a set of resources together with the results expected from extracting them, then packs
 * the same set into a library. make_extract_sample fills the descriptions, the encoded bytes and
 * the expected files; extract_sample_dll only reads that sample. The order of file_names has to
 * match the order in which the library's table is filled.
 */
#include "tests/builder/resource_extract_builder.h"

namespace nebuild {

namespace {

// Takes the sizes and the hotspot from the description rather than from the encoded bytes. A
// cursor's data begin with its hotspot, two words, so 4 bytes are skipped and `data` must hold at
// least that many.
sample_image described(const group_image& image, std::uint8_t colours, const bytes& data, bool cursor) {
    sample_image s;
    s.width = static_cast<std::uint16_t>(image.format.width);
    s.height = static_cast<std::uint16_t>(image.format.height);
    s.colours = colours;
    s.planes = image.format.planes;
    s.bit_count = image.format.bit_count;
    s.hotspot_x = image.hotspot_x;
    s.hotspot_y = image.hotspot_y;
    s.data.assign(data.begin() + (cursor ? 4 : 0), data.end());
    return s;
}

}  // namespace

extract_sample make_extract_sample() {
    extract_sample s;
    group_image four_bit;
    four_bit.id = 1;
    four_bit.format = {32, 32, 1, 4};
    group_image png;
    png.id = 2;
    png.format = {48, 48, 1, 32};
    png.png = true;
    s.icons = icons({four_bit, png});
    s.icon_images = {described(four_bit, 16, s.icons.images[0].second, false),
                     described(png, 0, s.icons.images[1].second, false)};

    group_image arrow;
    arrow.id = 1;
    arrow.format = {32, 32, 1, 1};
    arrow.hotspot_x = 5;
    arrow.hotspot_y = 9;
    s.cursors = cursors({arrow});
    s.cursor_images = {described(arrow, 0, s.cursors.images[0].second, true)};

    s.bitmaps = {
        {3, bitmap_resource({20, 10, 1, 8})},
        {"LOGO", bitmap_resource({16, 16, 1, 1, BI_RGB, true})},
        {4, bitmap_resource({8, 4, 1, 16, BI_BITFIELDS})},
    };
    s.font = font_resource({5, "Sample", 10, 13});
    // Has a zero in the middle: code that took it for text would lose the last four bytes.
    s.rcdata = {'r', 'a', 'w', 0, 1, 2, 0xFF};
    version_description version;
    version.languages = {{"040904E4", {{"CompanyName", "Extract sample"}}}};
    s.version = version_resource(version);

    // A stored name follows "-n-", a number follows the kind directly. In "../../x" each dot
    // becomes _2E and each slash _2F, their character codes in hexadecimal, so the name cannot
    // lead out of the output directory.
    s.file_names = {"groupicon-1.ico", "groupcursor-n-ARROW.cur", "bitmap-3.bmp",
                    "bitmap-n-LOGO.bmp", "bitmap-4.bmp", "font-5.fnt",
                    "rcdata-n-_2E_2E_2F_2E_2E_2Fx.bin", "version-1.bin"};
    s.raw_files = {{"font-5.fnt", s.font}, {"rcdata-n-_2E_2E_2F_2E_2E_2Fx.bin", s.rcdata}, {"version-1.bin", s.version}};
    return s;
}

// Shift 0 makes offsets count in bytes too, so building the image throws if a resource would start
// beyond byte 65535. Keep new resources small, and add them here in the order of file_names.
ne_builder extract_sample_dll(const extract_sample& sample) {
    ne_builder b;
    b.dll("EXTRACT").description("Resources of every kind").add_segment(code_segment(0x20));
    // Lengths in bytes, so that each .bin holds exactly the resource's data.
    windows_resources table(0);
    add_icon_group(table, 1, sample.icons);
    add_cursor_group(table, "ARROW", sample.cursors);
    for (const auto& [id, data] : sample.bitmaps) table.add({ne::RT_BITMAP, id, data});
    table.add({ne::RT_FONT, 5, sample.font});
    table.add({ne::RT_RCDATA, "../../x", sample.rcdata});
    table.add({ne::RT_VERSION, 1, sample.version});
    table.add_to(b);
    return b;
}

}  // namespace nebuild
