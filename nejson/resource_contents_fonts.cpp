// The font contents: a font's header, and a font directory's entries.
#include <cstdio>

#include "neformat/font_resource.h"
#include "nejson/resource_contents_kinds.h"

namespace nejson {

namespace {

void write_number(object_writer& w, std::string_view key, std::uint64_t value) {
    w.key(key);
    w.number(value);
}

}  // namespace

// A header warning ends the contents before any key is written, leaving only the kind and the
// warnings in the object. A face warning comes after all the keys and withholds none of them.
void write_font_contents(object_writer& w, const content_input& in) {
    const ne::font_header font = ne::decode_font_header(in.bytes);
    if (std::optional<std::string> warning = ne::font_header_warning(font, in.bytes.size())) {
        in.warn(std::move(*warning));
        return;
    }
    const ne::font_metrics& m = font.metrics;
    char version[16];
    // The low byte is the minor part, in decimal and without padding: 0x0300 gives "3.0" and
    // 0x020A gives "2.10". Digits and a dot need no escapes, so the plain call suffices below.
    std::snprintf(version, sizeof version, "%u.%u", unsigned{m.version} >> 8, unsigned{m.version} & 0xFF);
    w.key("version");
    w.word(version);
    w.key("face");
    // Only a font with no face name gets null; in the other states the decoded text is written,
    // even if a warning about it follows.
    if (font.face.state == ne::font_name_state::none) {
        w.json().Null();
    } else {
        w.bytes(font.face.text.chars());
    }
    write_number(w, "points", m.points);
    write_number(w, "pixel_height", m.pixel_height);
    write_number(w, "vertical_resolution", m.vertical_resolution);
    write_number(w, "horizontal_resolution", m.horizontal_resolution);
    write_number(w, "weight", m.weight);
    w.key("italic");
    w.json().Bool(m.italic != 0);
    write_number(w, "character_set", m.character_set);
    write_number(w, "first_character", m.first_character);
    write_number(w, "last_character", m.last_character);
    if (std::optional<std::string> warning = ne::font_face_warning(font)) in.warn(std::move(*warning));
}

// Entries that were decoded are written even when the directory as a whole earns a warning, which
// is added after the array is closed. With no entries the array is empty.
void write_font_directory_contents(object_writer& w, const content_input& in) {
    const ne::font_directory directory = ne::decode_font_directory(in.bytes);
    w.key("entries");
    w.json().StartArray();
    for (const ne::font_directory_entry& e : directory.entries) {
        w.json().StartObject();
        write_number(w, "ordinal", e.ordinal);
        w.key("face");
        w.bytes(e.face_name.chars());
        write_number(w, "points", e.metrics.points);
        write_number(w, "pixel_height", e.metrics.pixel_height);
        w.json().EndObject();
    }
    w.json().EndArray();
    if (std::optional<std::string> warning = ne::font_directory_warning(directory, in.bytes.size())) {
        in.warn(std::move(*warning));
    }
}

}  // namespace nejson
