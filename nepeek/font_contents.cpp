/*
 * Prints the report's text for a font resource and for a font directory. Both functions decode the
 * bytes, format the numbers into a local buffer and send the lines to the run's output, with any
 * warning indented like the rest. They differ in where a warning falls: a bad font header replaces
 * the description, while a directory's warning follows its entries.
 */
#include "nepeek/font_contents.h"

#include <cstdio>

#include "neformat/font_resource.h"
#include "neformat/resource_content_warnings.h"

namespace nepeek {

namespace {

constexpr const char* INDENT = "      ";

void write_warning(report& run, const std::string& sentence) {
    run.out.str(INDENT).str("Warning: ").str(sentence).str("\n");
}

}  // namespace

void write_font(report& run, const ne::resource_entry&, ne::byte_view bytes) {
    const ne::font_header font = ne::decode_font_header(bytes);
    char text[160];
    // Without a usable header there are no metrics to print, so the warning stands alone.
    if (const std::optional<std::string> warning = ne::font_header_warning(font, bytes.size())) {
        write_warning(run, *warning);
        return;
    }
    const ne::font_metrics& m = font.metrics;
    run.out.str(INDENT).str("Face ");
    // A face the font does not hold (its offset 0 or past the font's end) has
    // no text to show; the warning below says which.
    if (font.face.state == ne::font_name_state::none || font.face.state == ne::font_name_state::outside) {
        run.out.str("(none)");
    } else {
        // Names go through name() and not through the buffer, which holds only fixed words and
        // numbers, so a long face name cannot be cut by its size.
        run.out.name(font.face.text.chars());
    }
    // The high byte is the major version and the low byte the minor: 0x0300 prints as 3.0.
    std::snprintf(text, sizeof text, ", version %u.%u\n", unsigned{m.version} >> 8, unsigned{m.version} & 0xFF);
    run.out.str(text);
    std::snprintf(text, sizeof text,
                  "%s%u points, %u pixels high, resolution %u dpi vertical, %u dpi horizontal\n", INDENT,
                  unsigned{m.points}, unsigned{m.pixel_height}, unsigned{m.vertical_resolution},
                  unsigned{m.horizontal_resolution});
    run.out.str(text);
    std::snprintf(text, sizeof text, "%sWeight %u, %s, character set %u, characters 0x%02X to 0x%02X\n", INDENT,
                  unsigned{m.weight}, m.italic != 0 ? "italic" : "not italic", unsigned{m.character_set},
                  unsigned{m.first_character}, unsigned{m.last_character});
    run.out.str(text);
    // Comes last because a missing face does not spoil the metrics above.
    if (const std::optional<std::string> warning = ne::font_face_warning(font)) write_warning(run, *warning);
}

void write_font_directory(report& run, const ne::resource_entry&, ne::byte_view bytes) {
    const ne::font_directory directory = ne::decode_font_directory(bytes);
    char text[96];
    // The entries that were decoded are listed even when the warning below applies.
    for (const ne::font_directory_entry& e : directory.entries) {
        std::snprintf(text, sizeof text, "%sFont %u: ", INDENT, unsigned{e.ordinal});
        run.out.str(text).name(e.face_name.chars());
        std::snprintf(text, sizeof text, ", %u points, %u pixels high\n", unsigned{e.metrics.points},
                      unsigned{e.metrics.pixel_height});
        run.out.str(text);
    }
    if (const std::optional<std::string> warning = ne::font_directory_warning(directory, bytes.size())) {
        write_warning(run, *warning);
    }
}

}  // namespace nepeek
