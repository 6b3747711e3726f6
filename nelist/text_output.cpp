/*
 * Gathers text and formatted numbers in buffer_ and passes them to the sink in larger pieces. Each
 * form appends its characters, then lets spill_if_full decide whether to write them out. The last
 * output needs a flush(), or it may stay in the buffer.
 */
#include "nelist/text_output.h"

namespace nelist {

text_output::text_output(std::ostream& sink) : sink_(sink) { buffer_.reserve(FLUSH_AT + 1024); }

text_output& text_output::str(std::string_view text) {
    buffer_.append(text);
    spill_if_full();
    return *this;
}

text_output& text_output::ch(char c) {
    buffer_.push_back(c);
    spill_if_full();
    return *this;
}

text_output& text_output::dec(std::uint32_t value) {
    // Ten digits hold the largest value, 4294967295. They come out lowest first, 305 as 5, 0, 3,
    // and are then appended backwards.
    char digits[10];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0) buffer_.push_back(digits[--n]);
    spill_if_full();
    return *this;
}

text_output& text_output::sdec(std::int32_t value) {
    if (value < 0) {
        buffer_.push_back('-');
        // Negating as unsigned keeps the lowest value defined: -2147483648 becomes 2147483648.
        return dec(0u - static_cast<std::uint32_t>(value));
    }
    return dec(static_cast<std::uint32_t>(value));
}

text_output& text_output::hex(std::uint32_t value, int min_digits) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    char digits[8];
    int n = 0;
    do {
        digits[n++] = DIGITS[value & 0xF];
        value >>= 4;
    } while (value != 0);
    // Pads only: 0x2a with four digits gives 002a, while a longer number is never cut.
    for (int pad = n; pad < min_digits; ++pad) buffer_.push_back('0');
    while (n > 0) buffer_.push_back(digits[--n]);
    spill_if_full();
    return *this;
}

text_output& text_output::left(std::string_view text, std::size_t width) {
    buffer_.append(text);
    // The test keeps the unsigned subtraction from wrapping for longer text.
    if (text.size() < width) buffer_.append(width - text.size(), ' ');
    spill_if_full();
    return *this;
}

void text_output::spill() {
    sink_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
}

void text_output::flush() {
    spill();
    sink_.flush();
}

}  // namespace nelist
