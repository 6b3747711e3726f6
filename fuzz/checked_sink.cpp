/*
 * Checks text as it is written and drops it; no put area is ever set up, so single characters come
 * through overflow and take the same checks in xsputn.
 */
#include "fuzz/checked_sink.h"

#include <cstring>

namespace nelist_fuzz {

std::streamsize checked_sink::xsputn(const char* text, std::streamsize count) {
    if (count <= 0) return 0;
    auto n = static_cast<std::size_t>(count);
    if (std::memchr(text, '\0', n) != nullptr) has_nul_ = true;
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // NUL is left out here because has_nul_ records it separately.
        if ((c < 0x20 && c != '\n' && c != '\0' && !(c == '\t' && tabs_allowed_)) || c == 0x7F) {
            has_control_ = true;
        }
    }
    last_ = text[n - 1];
    size_ += n;
    return count;
}

checked_sink::int_type checked_sink::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    char ch = traits_type::to_char_type(c);
    xsputn(&ch, 1);
    return c;
}

}  // namespace nelist_fuzz
