// The display text of one import of the imported references section, as the
// pieces it is made of: an import by name is its name, an import by ordinal
// "module.ordinal", or "name (module.ordinal)" when a name is known. A file
// may hold a million distinct imports whose texts run to hundreds of bytes,
// so a text is put together from its pieces only while it is compared or
// written, and never kept.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "io/text_output.h"

namespace nepeek {

class reference_text {
public:
    // An import by name.
    explicit reference_text(std::string_view name);
    // An import by ordinal; `name` is null when none is known.
    reference_text(std::string_view module, std::uint16_t ordinal, const std::string_view* name);

    // The pieces point into the text's own digits.
    reference_text(const reference_text&) = delete;
    reference_text& operator=(const reference_text&) = delete;

    std::size_t piece_count() const { return count_; }
    std::string_view piece(std::size_t index) const { return pieces_[index]; }

    // "   text\n", the text in its visible form.
    void write_line(io::text_output& out) const;

private:
    void add(std::string_view piece) { pieces_[count_++] = piece; }

    // Set as the text is made; a text is made for each comparison of a sort.
    std::array<std::string_view, 6> pieces_;
    std::size_t count_ = 0;
    std::array<char8_t, 5> digits_;  // an ordinal has at most five
};

// Orders two texts as the symbol trees order their keys: by unsigned bytes,
// 'A'-'Z' taken as 'a'-'z' when `ignore_case` is set, a text that ends first
// first. Negative, zero or positive.
int compare_reference_texts(const reference_text& a, const reference_text& b, bool ignore_case);

// The order of the first bytes of two texts, as many as the shorter piece
// has, as compare_reference_texts sees them; 0 when they are alike, and
// then what follows decides.
int compare_leading_bytes(std::string_view a, std::string_view b, bool ignore_case);

// The order of the texts of two imports by ordinal that differ in their
// ordinals alone: that of the ordinals' decimal digits as text, so that 102
// comes before 11.
int compare_ordinal_texts(std::uint16_t a, std::uint16_t b);

// The first eight bytes of the text as compare_reference_texts sees them,
// the first the highest, and zero bytes past a shorter text's end: two texts
// whose prefixes differ are in the order of their prefixes. A text holds no
// NUL, so two with the same prefix and a zero last byte are equal.
std::uint64_t reference_prefix(const reference_text& text, bool ignore_case);

}  // namespace nepeek
