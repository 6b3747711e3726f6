// One line written straight into the output block. The room for the whole
// line is made once, up front, so each piece is a plain store: the relocation
// section writes hundreds of thousands of such lines.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "io/text_output.h"
#include "io/visible_text.h"

namespace io {

class line_writer {
public:
    // `size` bounds the bytes the line will hold; it must not exceed the
    // output block's capacity.
    line_writer(text_output& out, std::size_t size) : out_(out), next_(out.reserve(size)) {}
    ~line_writer() { out_.commit(next_); }
    line_writer(const line_writer&) = delete;
    line_writer& operator=(const line_writer&) = delete;

    line_writer& str(std::string_view text) {
        if (!text.empty()) std::memcpy(next_, text.data(), text.size());
        next_ += text.size();
        return *this;
    }
    // A name in its visible form: the line's size counts visible_room() of it.
    line_writer& name(std::string_view text) {
        next_ = write_visible(next_, text);
        return *this;
    }
    line_writer& ch(char c) {
        *next_++ = static_cast<char8_t>(c);
        return *this;
    }
    line_writer& dec(std::uint32_t value) {
        next_ = write_dec(next_, value);
        return *this;
    }
    line_writer& hex(std::uint32_t value, int min_digits) {
        next_ = write_hex(next_, value, min_digits);
        return *this;
    }

private:
    text_output& out_;
    char8_t* next_;
};

}  // namespace io
