/*
 * Gathers text in one block, which goes to the sink when the next piece does not fit or when
 * flush() is called. Destruction does not write the rest, so output must end with flush().
 */
#include "io/text_output.h"

#include <algorithm>

#include "io/visible_text.h"

namespace io {

text_output::text_output(std::ostream& sink)
    : sink_(sink), block_(new char8_t[CAPACITY]), next_(block_.get()), end_(block_.get() + CAPACITY) {}

text_output& text_output::sdec(std::int32_t value) {
    if (value < 0) {
        ch('-');
        // Negating as unsigned also works for the lowest value: -2147483648 becomes 2147483648,
        // which no int32_t can hold.
        return dec(0u - static_cast<std::uint32_t>(value));
    }
    return dec(static_cast<std::uint32_t>(value));
}

text_output& text_output::left(std::string_view text, std::size_t width) {
    str(text);
    for (std::size_t column = text.size(); column < width; ++column) ch(' ');
    return *this;
}

text_output& text_output::name(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    // Each piece's visible form fits in the block.
    while (!text.empty()) {
        // A name of 70000 bytes goes out in pieces of 32768, 32768 and 4464.
        std::size_t piece = std::min(text.size(), CAPACITY / 2);
        next_ = write_visible(room(visible_room(piece)), text.substr(0, piece));
        text.remove_prefix(piece);
    }
    return *this;
}

text_output& text_output::name_left(std::string_view text, std::size_t width) {
    name(text);
    for (std::size_t column = visible_size(text); column < width; ++column) ch(' ');
    return *this;
}

text_output& text_output::str_in_pieces(std::string_view text) {
    while (!text.empty()) {
        if (next_ == end_) spill();
        // Fills whatever room is left before spilling, so text longer than the block also passes
        // through it.
        std::size_t piece = std::min(text.size(), room_left());
        std::memcpy(next_, text.data(), piece);
        next_ += piece;
        text.remove_prefix(piece);
    }
    return *this;
}

void text_output::spill() {
    sink_.write(reinterpret_cast<const char*>(block_.get()), next_ - block_.get());
    next_ = block_.get();
}

void text_output::flush() {
    spill();
    sink_.flush();
}

}  // namespace io
