// The text of one small object that a large array holds by the thousand (a
// relocation record), built in place and handed to the writer as one block:
// keys and words of this library need no escapes, and strings from the file
// come already escaped. Each piece checks the room once and is copied whole.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace nejson {

class record_text {
public:
    void clear() {
        used_ = 0;
        comma_ = false;
    }
    void open_object() { open('{'); }
    void close_object() { close('}'); }
    void open_array() { open('['); }
    void close_array() { close(']'); }

    // A key of this library's own, plain ASCII: a literal, so that its
    // copy is of a known size.
    template <std::size_t N>
    void key(const char (&name)[N]) {
        constexpr std::size_t size = N - 1;
        char* at = room(size + 4);
        if (comma_) *at++ = ',';
        *at++ = '"';
        std::memcpy(at, name, size);
        at += size;
        *at++ = '"';
        *at++ = ':';
        used_ = static_cast<std::size_t>(at - text_.data());
        comma_ = false;
    }
    // A word of this library's own, plain ASCII.
    void word(std::string_view value) {
        char* at = room(value.size() + 3);
        if (comma_) *at++ = ',';
        *at++ = '"';
        std::memcpy(at, value.data(), value.size());
        at += value.size();
        *at++ = '"';
        used_ = static_cast<std::size_t>(at - text_.data());
        comma_ = true;
    }
    void number(std::uint64_t value) {
        char* at = room(24);
        if (comma_) *at++ = ',';
        at = std::to_chars(at, at + 21, value).ptr;
        used_ = static_cast<std::size_t>(at - text_.data());
        comma_ = true;
    }
    void boolean(bool value) { raw(value ? "true" : "false"); }
    // A value already in JSON form: an escaped string, null.
    void raw(std::string_view json) {
        char* at = room(json.size() + 1);
        if (comma_) *at++ = ',';
        std::memcpy(at, json.data(), json.size());
        used_ = static_cast<std::size_t>(at + json.size() - text_.data());
        comma_ = true;
    }

    std::string_view text() const { return {text_.data(), used_}; }

private:
    // Where the next `size` bytes go, after those written.
    char* room(std::size_t size) {
        if (used_ + size > text_.size()) [[unlikely]] grow(size);
        return text_.data() + used_;
    }
    void grow(std::size_t size) { text_.resize(std::max<std::size_t>(2 * text_.size(), used_ + size + 256)); }
    void open(char bracket) {
        char* at = room(2);
        if (comma_) *at++ = ',';
        *at++ = bracket;
        used_ = static_cast<std::size_t>(at - text_.data());
        comma_ = false;
    }
    void close(char bracket) {
        *room(1) = bracket;
        ++used_;
        comma_ = true;
    }

    std::vector<char> text_;
    std::size_t used_ = 0;
    bool comma_ = false;
};

}  // namespace nejson
