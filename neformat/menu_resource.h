// Decoding a 16-bit Windows menu template (type 4): a header of a version
// word (0) and the number of header bytes that follow it before the items,
// then the items. Each item is a flags word, an id word unless the item
// opens a popup (MF_POPUP), and a NUL-terminated text. A popup's items
// follow it as a nested list; MF_END marks the last item of a list, and a
// popup that is the last of its list ends that list too once its own items
// end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "neformat/byte_view.h"

namespace ne {

inline constexpr std::uint16_t MF_GRAYED = 0x0001;
inline constexpr std::uint16_t MF_DISABLED = 0x0002;
inline constexpr std::uint16_t MF_BITMAP = 0x0004;
inline constexpr std::uint16_t MF_CHECKED = 0x0008;
inline constexpr std::uint16_t MF_POPUP = 0x0010;
inline constexpr std::uint16_t MF_MENUBARBREAK = 0x0020;
inline constexpr std::uint16_t MF_MENUBREAK = 0x0040;
inline constexpr std::uint16_t MF_END = 0x0080;
inline constexpr std::uint16_t MF_OWNERDRAW = 0x0100;
inline constexpr std::uint16_t MF_SEPARATOR = 0x0800;
inline constexpr std::uint16_t MF_HELP = 0x4000;

// Popups nest no deeper than this; a deeper one is taken for damage, and
// keeps the walk's memory bounded.
inline constexpr std::size_t MENU_DEPTH_LIMIT = 16;

struct menu_item {
    std::size_t depth = 0;  // 0 for the menu bar's items
    std::uint16_t flags = 0;
    std::optional<std::uint16_t> id;  // none for a popup
    byte_view text;
};

enum class menu_state {
    whole,            // every list ended with MF_END
    unknown_version,  // not a 16-bit template (version word not 0): no items
    header_cut,       // the header, or the bytes it says it holds, do not fit
    item_cut,         // the bytes end inside an item
    no_end,           // the bytes end between items, before a list's MF_END
    too_deep,         // a popup opens past MENU_DEPTH_LIMIT; its items are not read
};

struct menu_template {
    std::uint16_t version = 0;
    std::uint16_t header_size = 0;
    std::vector<menu_item> items;  // in template order, each after its popup
    menu_state state = menu_state::whole;
};

menu_template decode_menu(byte_view resource);

// The item's flags in words: GRAYED, INACTIVE, BITMAP, CHECKED, POPUP,
// MENUBARBREAK, MENUBREAK, OWNERDRAW, SEPARATOR, HELP, other bits as a
// number; MF_END is the template's structure and is not named.
std::string menu_flag_words(std::uint16_t flags);

// A separator: an item that is no popup, with id 0, no text and no flags.
bool is_separator(const menu_item& item);

}  // namespace ne
