// Buffered text output with the few number forms the listing prints. A
// listing can run to hundreds of thousands of lines, so text is gathered in
// one fixed block and handed to the stream in large pieces, not line by line;
// the short writes that make up a line are inline and touch only the block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string_view>

namespace io {

namespace number_detail {

// Two characters per byte value or per number below 100, so that a number
// is written a pair of digits at a time.
struct digit_pairs {
    char8_t hex[256][2];
    char8_t dec[100][2];
};

constexpr digit_pairs make_digit_pairs() {
    constexpr char8_t DIGITS[] = u8"0123456789abcdef";
    digit_pairs pairs{};
    for (int i = 0; i < 256; ++i) {
        pairs.hex[i][0] = DIGITS[i >> 4];
        pairs.hex[i][1] = DIGITS[i & 0xF];
    }
    for (int i = 0; i < 100; ++i) {
        pairs.dec[i][0] = static_cast<char8_t>('0' + i / 10);
        pairs.dec[i][1] = static_cast<char8_t>('0' + i % 10);
    }
    return pairs;
}

inline constexpr digit_pairs DIGIT_PAIRS = make_digit_pairs();

inline void put_hex_pair(char8_t* at, std::uint32_t byte) { std::memcpy(at, DIGIT_PAIRS.hex[byte & 0xFF], 2); }

inline void put_dec_pair(char8_t* at, std::uint32_t pair) { std::memcpy(at, DIGIT_PAIRS.dec[pair], 2); }

// The four digits of a value below 10000.
inline void put_dec_four(char8_t* at, std::uint32_t value) {
    put_dec_pair(at, value / 100);
    put_dec_pair(at + 2, value % 100);
}

}  // namespace number_detail

// The decimal digits of `value` at `at`; returns the end of them.
inline char8_t* write_dec(char8_t* at, std::uint32_t value) {
    using namespace number_detail;
    // Ordinals, segment numbers and counts are 16-bit: at most five digits.
    if (value < 100) {
        if (value < 10) {
            *at = static_cast<char8_t>('0' + value);
            return at + 1;
        }
        put_dec_pair(at, value);
        return at + 2;
    }
    if (value < 10000) {
        if (value < 1000) {
            *at = static_cast<char8_t>('0' + value / 100);
            put_dec_pair(at + 1, value % 100);
            return at + 3;
        }
        put_dec_four(at, value);
        return at + 4;
    }
    if (value < 100000) {
        *at = static_cast<char8_t>('0' + value / 10000);
        put_dec_four(at + 1, value % 10000);
        return at + 5;
    }
    std::size_t n = 6;
    for (std::uint32_t rest = value / 1000000; rest != 0; rest /= 10) ++n;
    char8_t* digit = at + n;
    for (; value >= 10000; value /= 10000) {
        digit -= 4;
        put_dec_four(digit, value % 10000);
    }
    // What is left has one to four digits, and fills the room before them.
    const auto left = static_cast<std::size_t>(digit - at);
    char8_t four[4];
    put_dec_four(four, value);
    std::memcpy(at, four + 4 - left, left);
    return at + n;
}

// The lower-case hexadecimal digits of `value`, at least `min_digits` of them
// (at most 8), at `at`; returns the end of them.
inline char8_t* write_hex(char8_t* at, std::uint32_t value, int min_digits) {
    using number_detail::put_hex_pair;
    // Offsets and locations, the bulk of a listing, are four digits; bytes
    // are two, and 32-bit addends eight.
    if (min_digits == 4 && value <= 0xFFFF) {
        put_hex_pair(at, value >> 8);
        put_hex_pair(at + 2, value);
        return at + 4;
    }
    if (min_digits == 2 && value <= 0xFF) {
        put_hex_pair(at, value);
        return at + 2;
    }
    if (min_digits == 8) {
        for (int i = 0; i < 4; ++i) put_hex_pair(at + 2 * i, value >> (24 - 8 * i));
        return at + 8;
    }
    constexpr char8_t DIGITS[] = u8"0123456789abcdef";
    int n = 1;
    for (std::uint32_t rest = value >> 4; rest != 0; rest >>= 4) ++n;
    if (n < min_digits) n = min_digits;
    for (int i = n - 1; i >= 0; --i, value >>= 4) at[i] = DIGITS[value & 0xF];
    return at + n;
}

class text_output {
public:
    explicit text_output(std::ostream& sink);
    text_output(const text_output&) = delete;
    text_output& operator=(const text_output&) = delete;

    text_output& str(std::string_view text) {  // %s
        if (text.size() > room_left()) return str_in_pieces(text);
        if (!text.empty()) std::memcpy(next_, text.data(), text.size());
        next_ += text.size();
        return *this;
    }
    text_output& ch(char c) {
        if (next_ == end_) spill();
        *next_++ = static_cast<char8_t>(c);
        return *this;
    }
    text_output& dec(std::uint32_t value) {  // %u
        next_ = write_dec(room(10), value);
        return *this;
    }
    text_output& sdec(std::int32_t value);  // %d
    text_output& hex(std::uint32_t value, int min_digits = 1) {  // %0Nx (lower case)
        if (min_digits > 8) {
            for (int pad = 8; pad < min_digits; ++pad) ch('0');
            min_digits = 8;
        }
        next_ = write_hex(room(8), value, min_digits);
        return *this;
    }
    text_output& left(std::string_view text, std::size_t width);  // %-Ns

    // A name from the file or the command line, in its visible form (see
    // visible_text.h); the padded form fills to `width` written characters.
    text_output& name(std::string_view text);
    text_output& name_left(std::string_view text, std::size_t width);

    // Hands everything gathered so far to the stream and flushes it.
    void flush();

    // Room for `count` bytes (at most the block's size) to be written
    // straight into the block; commit() then takes the end of what was
    // written. See line_writer.
    char8_t* reserve(std::size_t count) { return room(count); }
    void commit(char8_t* end) { next_ = end; }
    static constexpr std::size_t CAPACITY = 1 << 16;

private:

    std::size_t room_left() const { return static_cast<std::size_t>(end_ - next_); }
    // Room for `count` more bytes (at most a number's digits) in the block.
    char8_t* room(std::size_t count) {
        if (count > room_left()) spill();
        return next_;
    }
    text_output& str_in_pieces(std::string_view text);
    void spill();

    std::ostream& sink_;
    // char8_t rather than char: a store of a character then cannot alias the
    // pointers below, so a line's writes keep them in registers.
    std::unique_ptr<char8_t[]> block_;
    char8_t* next_;
    char8_t* end_;
};

}  // namespace io
