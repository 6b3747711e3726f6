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

// Writes text at a place that already has room for all of it: the output
// block after reserve(), or a buffer of the caller's.
class text_cursor {
public:
    explicit text_cursor(char8_t* at) : next_(at) {}

    text_cursor& str(std::string_view text) {
        if (!text.empty()) std::memcpy(next_, text.data(), text.size());
        next_ += text.size();
        return *this;
    }
    // A name in its visible form: the room counts visible_room() of it.
    text_cursor& name(std::string_view text) {
        next_ = write_visible(next_, text);
        return *this;
    }
    text_cursor& ch(char c) {
        *next_++ = static_cast<char8_t>(c);
        return *this;
    }
    text_cursor& dec(std::uint32_t value) {
        next_ = write_dec(next_, value);
        return *this;
    }
    text_cursor& hex(std::uint32_t value, int min_digits) {
        next_ = write_hex(next_, value, min_digits);
        return *this;
    }

    // The end of what was written.
    char8_t* end() const { return next_; }
    // Goes on after text that was written at end() by other means.
    text_cursor& skip_to(char8_t* end) {
        next_ = end;
        return *this;
    }

protected:
    char8_t* next_;
};

class line_writer : public text_cursor {
public:
    // `size` bounds the bytes the line will hold; it must not exceed the
    // output block's capacity.
    line_writer(text_output& out, std::size_t size) : text_cursor(out.reserve(size)), out_(out) {}
    ~line_writer() { out_.commit(next_); }
    line_writer(const line_writer&) = delete;
    line_writer& operator=(const line_writer&) = delete;

private:
    text_output& out_;
};

}  // namespace io
