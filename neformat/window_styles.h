// The style words of 16-bit dialog templates: the window styles (WS_*) of
// the dialog and of its controls, the dialog's own styles (DS_*), and the
// styles of the six predefined control classes, which share the style's low
// word and mean a different thing in each class.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ne {

// The byte that names a predefined control class in place of a class name.
inline constexpr std::uint8_t CONTROL_CLASS_BUTTON = 0x80;
inline constexpr std::uint8_t CONTROL_CLASS_EDIT = 0x81;
inline constexpr std::uint8_t CONTROL_CLASS_STATIC = 0x82;
inline constexpr std::uint8_t CONTROL_CLASS_LISTBOX = 0x83;
inline constexpr std::uint8_t CONTROL_CLASS_SCROLLBAR = 0x84;
inline constexpr std::uint8_t CONTROL_CLASS_COMBOBOX = 0x85;

// DS_SETFONT: the template holds a point size and a face name.
inline constexpr std::uint32_t DS_SETFONT = 0x40;

// "BUTTON" for 0x80 ... "COMBOBOX" for 0x85; null for another byte.
const char* predefined_class_name(std::uint8_t class_byte);

// A dialog's style: the window styles of a top-level window (bits 16 and 17
// are the minimize and maximize boxes) and the DS_* styles.
std::string dialog_style_words(std::uint32_t style);

// A control's style: the window styles of a child window (bits 16 and 17 are
// WS_TABSTOP and WS_GROUP), then the class's own styles when `class_byte`
// names a predefined class; for another class the low word is a number.
std::string control_style_words(std::uint32_t style, std::optional<std::uint8_t> class_byte);

}  // namespace ne
