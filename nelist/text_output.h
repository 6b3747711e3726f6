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
        if (text.size() > CAPACITY - used_) return str_in_pieces(text);
        if (!text.empty()) std::memcpy(buffer_.get() + used_, text.data(), text.size());
        used_ += text.size();
        return *this;
    }
    text_output& ch(char c) {
        if (used_ == CAPACITY) spill();
        buffer_[used_++] = c;
        return *this;
    }
    text_output& dec(std::uint32_t value) {  // %u
        std::size_t n = 1;
        for (std::uint32_t rest = value; rest >= 10; rest /= 10) ++n;
        char* end = room(n) + n;
        do {
            *--end = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        used_ += n;
        return *this;
    }
    text_output& sdec(std::int32_t value);  // %d
    text_output& hex(std::uint32_t value, int min_digits = 1) {  // %0Nx (lower case)
        std::size_t n = 1;
        for (std::uint32_t rest = value >> 4; rest != 0; rest >>= 4) ++n;
        for (std::size_t pad = n; pad < static_cast<std::size_t>(min_digits > 0 ? min_digits : 0); ++pad) ch('0');
        char* end = room(n) + n;
        do {
            *--end = "0123456789abcdef"[value & 0xF];
            value >>= 4;
        } while (value != 0);
        used_ += n;
        return *this;
    }
    text_output& left(std::string_view text, std::size_t width);  // %-Ns

    // Hands everything gathered so far to the stream and flushes it.
    void flush();

private:
    static constexpr std::size_t CAPACITY = 1 << 16;

    // Room for `count` more bytes (at most a number's digits) in the block.
    char* room(std::size_t count) {
        if (count > CAPACITY - used_) spill();
        return buffer_.get() + used_;
    }
    text_output& str_in_pieces(std::string_view text);
    void spill();

    std::ostream& sink_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
};

}  // namespace nelist
