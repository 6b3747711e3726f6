#include "cmdline/file_names.h"

#include <algorithm>
#include <cstring>

#include "cmdline/letter_case.h"

namespace cmdline {

namespace {

bool ends_name(char c) { return c == '\0' || c == ',' || c == ';'; }

bool is_path_separator(char c) { return c == '\\' || c == '/'; }

}  // namespace

int make_file_name(std::span<char> output, const char* input, const char* default_extension) {
    if (output.size() < FILE_NAME_BUFFER_SIZE) return -1;

    // `count` leaves out a drive prefix, so `used` indexes input and output.
    int count = 0;
    bool has_extension = false;
    std::size_t used = 0;
    for (;; ++used) {
        const char c = input[used];
        if (ends_name(c)) break;
        if (c == '.') has_extension = true;
        if (is_path_separator(c)) has_extension = false;
        if (c == ':') {
            if (used != 1 || !is_letter(input[0])) return -1;
            count = -1;
        }
        if (++count > static_cast<int>(FILE_NAME_MAX)) return -1;
        output[used] = c;
    }

    if (!has_extension && default_extension != nullptr) {
        const std::size_t length = std::strlen(default_extension);
        if (length > FILE_NAME_MAX - static_cast<std::size_t>(count)) return -1;
        std::memcpy(&output[used], default_extension, length);
        output[used + length] = '\0';
    } else {
        output[used] = '\0';
    }
    return static_cast<int>(used);
}

char* base_name(std::span<char> output, const char* path) {
    const std::size_t length = std::strlen(path);
    std::size_t start = 0;
    std::size_t end = length;
    for (std::size_t i = length; i > 0; --i) {
        const char c = path[i - 1];
        if (c == '.') end = i - 1;
        if (is_path_separator(c) || c == ':') {
            start = i;
            break;
        }
    }
    if (output.empty()) return output.data();
    const std::size_t copied = std::min(end - start, output.size() - 1);
    std::memcpy(output.data(), path + start, copied);
    output[copied] = '\0';
    return output.data();
}

file_handle open_binary(const char* name, const char* mode) {
    constexpr std::size_t MODE_MAX = 28;
    char binary_mode[MODE_MAX + 2];
    const std::size_t length = strnlen(mode, MODE_MAX + 1);
    if (length > MODE_MAX) return nullptr;
    std::memcpy(binary_mode, mode, length);
    binary_mode[length] = 'b';
    binary_mode[length + 1] = '\0';
    return file_handle(std::fopen(name, binary_mode));
}

void upper_case(char* text) {
    for (; *text != '\0'; ++text) *text = to_upper_letter(*text);
}

}  // namespace cmdline
