#include "nepeek/reference_text.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "cmdline/letter_case.h"

namespace nepeek {

reference_text::reference_text(std::string_view name) { add(name); }

reference_text::reference_text(std::string_view module, std::uint16_t ordinal, const std::string_view* name) {
    const char8_t* digits_end = io::write_dec(digits_.data(), ordinal);
    const std::string_view digits(reinterpret_cast<const char*>(digits_.data()),
                                  static_cast<std::size_t>(digits_end - digits_.data()));
    if (name != nullptr) {
        add(*name);
        add(" (");
    }
    add(module);
    add(".");
    add(digits);
    if (name != nullptr) add(")");
}

void reference_text::write_line(io::text_output& out) const {
    out.str("   ");
    // Names and modules are at most 255 bytes, so a text nearly always fits,
    // and is written as one name. A control byte's visible form stands for
    // that byte alone, so the pieces of a longer one may be written apart.
    std::array<char, 640> whole;
    std::size_t size = 0;
    for (std::size_t i = 0; i < count_ && size <= whole.size(); ++i) size += pieces_[i].size();
    if (size <= whole.size()) {
        char* at = whole.data();
        for (std::size_t i = 0; i < count_; ++i) at = std::copy(pieces_[i].begin(), pieces_[i].end(), at);
        out.name(std::string_view(whole.data(), size));
    } else {
        for (std::size_t i = 0; i < count_; ++i) out.name(pieces_[i]);
    }
    out.str("\n");
}

namespace {

// Walks a text's bytes piece by piece.
class text_cursor {
public:
    explicit text_cursor(const reference_text& text) : text_(text) {}

    // False once the text has ended; otherwise left() is at least 1.
    bool more() {
        while (at_ == end_) {
            if (next_piece_ == text_.piece_count()) return false;
            const std::string_view piece = text_.piece(next_piece_++);
            at_ = piece.data();
            end_ = at_ + piece.size();
        }
        return true;
    }
    const char* at() const { return at_; }
    std::size_t left() const { return static_cast<std::size_t>(end_ - at_); }
    void skip(std::size_t count) { at_ += count; }

private:
    const reference_text& text_;
    std::size_t next_piece_ = 0;
    const char* at_ = nullptr;
    const char* end_ = nullptr;
};

// How many of the first `count` bytes of `a` and `b` are equal. Texts of one
// module share its name, up to 254 bytes, so the equal bytes are passed over
// eight at a time.
std::size_t equal_bytes(const char* a, const char* b, std::size_t count) {
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) {
            const std::uint64_t differing = x ^ y;
            const int bit = std::endian::native == std::endian::little ? std::countr_zero(differing)
                                                                       : std::countl_zero(differing);
            return i + static_cast<std::size_t>(bit) / 8;
        }
    }
    while (i < count && a[i] == b[i]) ++i;
    return i;
}

unsigned char compared_byte(char c, bool ignore_case) {
    return static_cast<unsigned char>(ignore_case ? cmdline::to_lower_letter(c) : c);
}

int compare_bytes(char a, char b, bool ignore_case) {
    const unsigned char x = compared_byte(a, ignore_case), y = compared_byte(b, ignore_case);
    return x == y ? 0 : x < y ? -1 : 1;
}

// The order of `count` bytes at `a` and at `b`; 0 when they are alike.
int compare_run(const char* a, const char* b, std::size_t count, bool ignore_case) {
    // Two texts of one module read its name from the same bytes.
    if (a == b) return 0;
    for (std::size_t i = 0;; ++i) {
        i += equal_bytes(a + i, b + i, count - i);
        if (i == count) return 0;
        if (const int order = compare_bytes(a[i], b[i], ignore_case)) return order;
    }
}

}  // namespace

int compare_reference_texts(const reference_text& a, const reference_text& b, bool ignore_case) {
    text_cursor x(a), y(b);
    for (;;) {
        const bool x_more = x.more(), y_more = y.more();
        if (!x_more || !y_more) return x_more == y_more ? 0 : x_more ? 1 : -1;
        const std::size_t count = std::min(x.left(), y.left());
        if (const int order = compare_run(x.at(), y.at(), count, ignore_case)) return order;
        x.skip(count);
        y.skip(count);
    }
}

int compare_leading_bytes(std::string_view a, std::string_view b, bool ignore_case) {
    return compare_run(a.data(), b.data(), std::min(a.size(), b.size()), ignore_case);
}

namespace {

// Where an ordinal's decimal text stands in text order: its digits moved up
// to five places, then their count, since of two texts of which one begins
// the other the shorter comes first ("10" before "100", "102" before "11").
std::uint32_t ordinal_text_rank(std::uint16_t ordinal) {
    std::uint32_t scaled = ordinal, digits = 5;
    if (ordinal < 10) {
        scaled *= 10000, digits = 1;
    } else if (ordinal < 100) {
        scaled *= 1000, digits = 2;
    } else if (ordinal < 1000) {
        scaled *= 100, digits = 3;
    } else if (ordinal < 10000) {
        scaled *= 10, digits = 4;
    }
    return scaled * 8 + digits;
}

}  // namespace

int compare_ordinal_texts(std::uint16_t a, std::uint16_t b) {
    const std::uint32_t x = ordinal_text_rank(a), y = ordinal_text_rank(b);
    return x == y ? 0 : x < y ? -1 : 1;
}

std::uint64_t reference_prefix(const reference_text& text, bool ignore_case) {
    std::uint64_t prefix = 0;
    int bytes = 0;
    for (std::size_t i = 0; i < text.piece_count() && bytes < 8; ++i) {
        for (char c : text.piece(i).substr(0, static_cast<std::size_t>(8 - bytes))) {
            prefix = prefix << 8 | compared_byte(c, ignore_case);
            ++bytes;
        }
    }
    return bytes == 0 ? 0 : prefix << 8 * (8 - bytes);
}

}  // namespace nepeek
