/*
 * Decodes a dialog template in one forward pass over a single content_cursor, whose position is
 * all that links one step to the next. The template stores no offsets, so fields must be read in
 * exactly their stored order; one skipped or read twice would shift everything after it. The
 * header comes first, then read_control once per counted control, and both use read_box and
 * read_name for the parts they share.
 */
#include "neformat/dialog_resource.h"

#include "neformat/content_cursor.h"
#include "neformat/window_styles.h"

namespace ne {

namespace {

constexpr std::uint8_t NAME_IS_ID = 0xFF;

std::optional<template_name> read_name(content_cursor& at) {
    // At the end of the bytes the peek yields nothing, which is unequal to 0xFF, so c_string()
    // gets to report the failure.
    if (at.peek_u8() == NAME_IS_ID) {
        at.u8();
        const std::optional<std::uint16_t> id = at.u16();
        if (!id) return std::nullopt;
        return template_name{id, {}};
    }
    const std::optional<byte_view> text = at.c_string();
    if (!text) return std::nullopt;
    return template_name{std::nullopt, *text};
}

// x, y, cx and cy.
bool read_box(content_cursor& at, std::int16_t& x, std::int16_t& y, std::int16_t& cx, std::int16_t& cy) {
    for (std::int16_t* field : {&x, &y, &cx, &cy}) {
        const std::optional<std::uint16_t> word = at.u16();
        if (!word) return false;
        *field = static_cast<std::int16_t>(*word);
    }
    return true;
}

std::optional<dialog_control> read_control(content_cursor& at) {
    dialog_control c;
    if (!read_box(at, c.x, c.y, c.cx, c.cy)) return std::nullopt;
    const std::optional<std::uint16_t> id = at.u16();
    // Chained so that one test of style covers both reads.
    const std::optional<std::uint32_t> style = id ? at.u32() : std::nullopt;
    if (!style) return std::nullopt;
    c.id = *id;
    c.style = *style;
    const std::optional<std::uint8_t> class_byte = at.peek_u8();
    if (!class_byte) return std::nullopt;
    // The class byte is only peeked at, because below this bound it is already the first character
    // of the name that c_string() must return.
    if (*class_byte >= CONTROL_CLASS_BUTTON) {
        at.u8();
        c.predefined_class = class_byte;
    } else {
        const std::optional<byte_view> name = at.c_string();
        if (!name) return std::nullopt;
        c.class_name = *name;
    }
    const std::optional<template_name> text = read_name(at);
    const std::optional<std::uint8_t> data_size = text ? at.u8() : std::nullopt;
    // The creation data is stepped over, not kept; without this the next control would start
    // inside it.
    if (!data_size || !at.block(*data_size)) return std::nullopt;
    c.text = *text;
    c.creation_data_size = *data_size;
    return c;
}

}  // namespace

dialog_template decode_dialog(byte_view resource) {
    dialog_template d;
    // Set before the first read so that each early return in the header reports the cut.
    d.state = dialog_state::header_cut;
    content_cursor at(resource);
    const std::optional<std::uint32_t> style = at.u32();
    const std::optional<std::uint8_t> count = style ? at.u8() : std::nullopt;
    if (!count) return d;
    d.style = *style;
    d.control_count = *count;
    if (!read_box(at, d.x, d.y, d.cx, d.cy)) return d;
    const std::optional<template_name> menu = read_name(at);
    if (!menu) return d;
    d.menu = *menu;
    const std::optional<byte_view> class_name = at.c_string();
    if (!class_name) return d;
    d.class_name = *class_name;
    const std::optional<byte_view> caption = at.c_string();
    if (!caption) return d;
    d.caption = *caption;
    if (d.style & DS_SETFONT) {
        const std::optional<std::uint16_t> points = at.u16();
        // has_font is set only once both size and face are read, so a cut between them leaves no
        // half-filled font.
        const std::optional<byte_view> face = points ? at.c_string() : std::nullopt;
        if (!face) return d;
        d.has_font = true;
        d.point_size = *points;
        d.face = *face;
    }
    // With a count of 3 and the second control cut, the result holds one control and control_cut;
    // a count of 0 stays whole.
    d.state = dialog_state::whole;
    for (std::size_t i = 0; i < d.control_count; ++i) {
        std::optional<dialog_control> control = read_control(at);
        if (!control) {
            d.state = dialog_state::control_cut;
            return d;
        }
        d.controls.push_back(*control);
    }
    return d;
}

}  // namespace ne
