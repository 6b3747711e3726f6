// Flags and styles written as the names a resource script gives them.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace ne {

// One name: it applies when the bits of `mask` hold `value`. A mask wider
// than its value names a field (a button's kind, a caption's two bits) as a
// whole; a zero value names the field's empty setting.
struct flag_word {
    std::uint32_t mask;
    std::uint32_t value;
    const char* name;
};

// The names that apply to `flags`, in table order and joined by ", ". Each
// bit is named once: a name whose mask touches bits an earlier name took is
// passed over. Bits no name takes follow as one hexadecimal number of
// `hex_digits` digits ("0x0200"). Empty when nothing applies.
std::string flag_words(std::uint32_t flags, std::span<const flag_word> table, int hex_digits);

}  // namespace ne
