/*
 * Works out which file a name refers to, shortens paths to a bare name and opens files in binary
 * mode. The extension test and base_name both confine themselves to the last path component, so
 * dots in directory names have no effect.
 */
#include "cmdline/file_names.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "cmdline/letter_case.h"

namespace cmdline {

namespace {

// Only '/' separates directories on the host.
bool is_path_separator(char c) { return c == '/'; }

// Whether the last component of `name` has a '.', an empty extension after
// a final '.' included.
bool has_extension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::size_t separator = name.rfind('/');
    // In "a.b/c" the last '.' stands before the '/', so the name counts as having no extension.
    return separator == std::string_view::npos || separator < dot;
}

}  // namespace

std::optional<std::string> make_file_name(const char* input, const char* default_extension,
                                          io::file_kinds& kinds) {
    std::string name(input);
    // The file system is asked only when an extension could be added and the name has none.
    if (default_extension != nullptr && !has_extension(name) && !kinds.is_regular_file(name)) {
        name += default_extension;
    }
    if (name.size() > FILE_NAME_MAX) return std::nullopt;
    return name;
}

char* base_name(std::span<char> output, const char* path) {
    const std::size_t length = std::strlen(path);
    std::size_t start = 0;
    std::size_t end = length;
    // Going backwards, each '.' moves the end further left, so the first one in the component
    // wins: "dir.x/a.b.c" gives "a", and ".cmd" gives an empty name.
    for (std::size_t i = length; i > 0; --i) {
        const char c = path[i - 1];
        if (c == '.') end = i - 1;
        if (is_path_separator(c)) {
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
    // Looks at no more than 29 characters, enough to tell that a mode is too long.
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
