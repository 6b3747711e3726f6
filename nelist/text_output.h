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

namespace nelist {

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
        std::size_t n = 1;
        for (std::uint32_t rest = value; rest >= 10; rest /= 10) ++n;
        char8_t* digit = room(n) + n;
        do {
            *--digit = static_cast<char8_t>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        next_ += n;
        return *this;
    }
    text_output& sdec(std::int32_t value);  // %d
    text_output& hex(std::uint32_t value, int min_digits = 1) {  // %0Nx (lower case)
        std::size_t n = 1;
        for (std::uint32_t rest = value >> 4; rest != 0; rest >>= 4) ++n;
        for (int pad = static_cast<int>(n); pad < min_digits; ++pad) ch('0');
        char8_t* digit = room(n) + n;
        do {
            *--digit = static_cast<char8_t>("0123456789abcdef"[value & 0xF]);
            value >>= 4;
        } while (value != 0);
        next_ += n;
        return *this;
    }
    text_output& left(std::string_view text, std::size_t width);  // %-Ns

    // Hands everything gathered so far to the stream and flushes it.
    void flush();

private:
    static constexpr std::size_t CAPACITY = 1 << 16;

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

}  // namespace nelist
