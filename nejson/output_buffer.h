// The stream RapidJSON's Writer writes into: characters gather in a block
// that goes to the tool's std::ostream whole, so that a listing of a
// million records costs a few large writes rather than a call per character.
#pragma once

#include <cstddef>
#include <ostream>
#include <string_view>

namespace nejson {

class output_buffer {
public:
    using Ch = char;

    explicit output_buffer(std::ostream& out) : out_(out) {}
    output_buffer(const output_buffer&) = delete;
    output_buffer& operator=(const output_buffer&) = delete;
    ~output_buffer() { Flush(); }

    // What RapidJSON's Writer asks of an output stream.
    void Put(char c) {
        if (used_ == SIZE) Flush();
        block_[used_++] = c;
    }
    void Flush() {
        if (used_ != 0) out_.write(block_, static_cast<std::streamsize>(used_));
        used_ = 0;
    }

    void write(std::string_view text) {
        if (text.size() > SIZE - used_) Flush();
        if (text.size() > SIZE) {
            out_.write(text.data(), static_cast<std::streamsize>(text.size()));
            return;
        }
        text.copy(block_ + used_, text.size());
        used_ += text.size();
    }

private:
    static constexpr std::size_t SIZE = 64 * 1024;
    std::ostream& out_;
    char block_[SIZE];
    std::size_t used_ = 0;
};

}  // namespace nejson
