// Decoding a 16-bit Windows accelerator table (type 9): 5-byte entries of a
// flags byte, a key word and a command id word; 0x80 in the flags marks the
// last entry. With FVIRTKEY the key is a virtual-key code, otherwise a
// character.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "neformat/byte_view.h"

namespace ne {

inline constexpr std::uint8_t FVIRTKEY = 0x01;
inline constexpr std::uint8_t FNOINVERT = 0x02;
inline constexpr std::uint8_t FSHIFT = 0x04;
inline constexpr std::uint8_t FCONTROL = 0x08;
inline constexpr std::uint8_t FALT = 0x10;
inline constexpr std::uint8_t ACCELERATOR_LAST = 0x80;

struct accelerator {
    std::uint8_t flags = 0;
    std::uint16_t key = 0;
    std::uint16_t id = 0;
};

enum class accelerator_state {
    whole,       // the last entry carries 0x80
    entry_cut,   // the bytes end inside an entry
    no_last,     // the bytes end between entries, before one marked last
};

struct accelerator_table {
    std::vector<accelerator> entries;
    accelerator_state state = accelerator_state::whole;
};

accelerator_table decode_accelerators(byte_view resource);

// The flags in words: VIRTKEY, NOINVERT, SHIFT, CONTROL, ALT, other bits as a
// number; the last-entry bit is not named.
std::string accelerator_flag_words(std::uint8_t flags);

// The name of a virtual-key code ("VK_F1"; a letter or digit key as its
// character, "A"), or null for a code without one.
const char* virtual_key_name(std::uint16_t key);

}  // namespace ne
