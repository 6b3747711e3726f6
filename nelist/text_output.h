// Buffered text output with the few number forms the listing prints. A
// listing can run to hundreds of thousands of lines, so text is gathered in
// one block and handed to the stream in large pieces, not line by line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace nelist {

class text_output {
public:
    explicit text_output(std::ostream& sink);
    text_output(const text_output&) = delete;
    text_output& operator=(const text_output&) = delete;

    text_output& str(std::string_view text);                    // %s
    text_output& ch(char c);
    text_output& dec(std::uint32_t value);                      // %u
    text_output& sdec(std::int32_t value);                      // %d
    text_output& hex(std::uint32_t value, int min_digits = 1);  // %0Nx (lower case)
    text_output& left(std::string_view text, std::size_t width);  // %-Ns

    // Hands everything gathered so far to the stream and flushes it.
    void flush();

private:
    static constexpr std::size_t FLUSH_AT = 1 << 16;
    void spill_if_full() {
        if (buffer_.size() >= FLUSH_AT) spill();
    }
    void spill();

    std::ostream& sink_;
    std::string buffer_;
};

}  // namespace nelist
