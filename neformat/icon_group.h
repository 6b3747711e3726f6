// Decoding the directory of a group icon (type 14) or group cursor (type
// 12): the images themselves are separate icon (3) or cursor (1) resources,
// and the group names each of them by its id.
//
// The directory is a reserved word, a type word (1 for icons, 2 for
// cursors), a count word, then `count` entries of 14 bytes each:
//
//   icon:   width byte, height byte, colour count byte, reserved byte,
//           planes word, bit count word, bytes-in-resource dword, id word
//   cursor: width word, height word (twice the image's height: the XOR and
//           AND masks are stacked), planes word, bit count word,
//           bytes-in-resource dword, id word
//
// The layout follows the resource type, not the type word, which is kept as
// stored so that a printer can show a group that disagrees with its type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "neformat/byte_view.h"

namespace ne {

inline constexpr std::size_t ICON_GROUP_HEADER_SIZE = 6;
inline constexpr std::size_t ICON_GROUP_ENTRY_SIZE = 14;

// The type word of a group icon's and a group cursor's directory.
inline constexpr std::uint16_t ICON_GROUP_TYPE_ICON = 1;
inline constexpr std::uint16_t ICON_GROUP_TYPE_CURSOR = 2;

// Which of the two entry layouts the directory holds.
enum class icon_group_layout { icon, cursor };

// One entry, in either layout. An icon's byte fields are widened; a
// cursor has no colour count or reserved byte (both 0).
struct icon_group_entry {
    std::uint16_t width = 0;   // icon: 0 stands for 256
    std::uint16_t height = 0;  // icon: 0 stands for 256; cursor: twice the image's height
    std::uint8_t colour_count = 0;
    std::uint8_t reserved = 0;
    std::uint16_t planes = 0;
    std::uint16_t bit_count = 0;
    std::uint32_t bytes_in_resource = 0;
    std::uint16_t image_id = 0;  // the id of the icon or cursor resource
};

// How much of the directory the resource held.
enum class icon_group_state {
    whole,         // the header and all `count` entries
    cut_short,     // the resource ends inside the header or an entry, at `cut_at`
};

struct icon_group {
    icon_group_layout layout = icon_group_layout::icon;
    std::uint16_t reserved = 0;
    std::uint16_t type = 0;
    std::uint16_t count = 0;
    std::vector<icon_group_entry> entries;  // the whole entries the bytes hold
    icon_group_state state = icon_group_state::whole;
    std::size_t cut_at = 0;  // the resource's length, for cut_short
};

// Decodes the directory at the start of `resource` in `layout`.
icon_group decode_icon_group(byte_view resource, icon_group_layout layout);

}  // namespace ne
