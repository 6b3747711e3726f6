// Decoding a 16-bit Windows dialog template (type 5). The header: a style
// dword, a control count byte, x, y, cx and cy words, the menu (a NUL-
// terminated name, or 0xFF and an id word; an empty name for none), the
// window class (a NUL-terminated name, empty for the dialog class), the
// caption, and with DS_SETFONT a point-size word and a face name. Then each
// control: x, y, cx, cy and id words, a style dword, the class (a byte from
// 0x80 up names a predefined class, anything else begins a NUL-terminated
// name), the text (a NUL-terminated text, or 0xFF and an id word) and a
// length byte with that many bytes of creation data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "neformat/byte_view.h"

namespace ne {

// A name in a template, or the 0xFF form's id word.
struct template_name {
    std::optional<std::uint16_t> id;  // the 0xFF form
    byte_view text;                   // otherwise, without its NUL
};

struct dialog_control {
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::uint16_t id = 0;
    std::uint32_t style = 0;
    std::optional<std::uint8_t> predefined_class;  // 0x80 and up
    byte_view class_name;                          // when not predefined
    template_name text;
    std::uint8_t creation_data_size = 0;
};

enum class dialog_state {
    whole,        // the header and every control were read
    header_cut,   // the bytes end inside the header: only what came before is set
    control_cut,  // the bytes end inside control `controls.size()`
};

struct dialog_template {
    std::uint32_t style = 0;
    std::uint8_t control_count = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    template_name menu;
    byte_view class_name;
    byte_view caption;
    bool has_font = false;
    std::uint16_t point_size = 0;
    byte_view face;
    std::vector<dialog_control> controls;  // the whole ones
    dialog_state state = dialog_state::whole;
};

dialog_template decode_dialog(byte_view resource);

}  // namespace ne
