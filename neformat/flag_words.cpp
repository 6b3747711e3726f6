/*
 * Turns a flag value into text by matching table entries in order, so earlier entries win shared
 * bits.
 */
#include "neformat/flag_words.h"

#include <cstdio>

namespace ne {

std::string flag_words(std::uint32_t flags, std::span<const flag_word> table, int hex_digits) {
    std::string words;
    std::uint32_t taken = 0;
    const auto append = [&words](const char* word) {
        if (!words.empty()) words += ", ";
        words += word;
    };
    for (const flag_word& w : table) {
        // With mask 3 and value 0, flags 4 match and bits 0 and 1 count as taken, leaving 4 for
        // later names.
        if ((w.mask & taken) != 0 || (flags & w.mask) != w.value) continue;
        taken |= w.mask;
        append(w.name);
    }
    if (const std::uint32_t rest = flags & ~taken; rest != 0) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%0*X", hex_digits, static_cast<unsigned>(rest));
        append(text);
    }
    return words;
}

}  // namespace ne
