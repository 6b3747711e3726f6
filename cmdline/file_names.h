// File names as the host has them: any path it accepts, '/' between
// directories and every other character part of a name (',', ';', ':' and
// a backslash too: there are no drive letters), and an extension after the
// last '.' of the last component.
#pragma once

#include <limits.h>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "io/file_kinds.h"

namespace cmdline {

// The most characters of a path the host takes; PATH_MAX counts the
// terminator.
inline constexpr std::size_t FILE_NAME_MAX = PATH_MAX - 1;

// The name that `input` opens: `input` itself when it names an existing
// regular file (as `kinds` tells) or when its last component has a '.';
// otherwise `input` with `default_extension` (".exe", say; null for none)
// added. Null when that name is longer than FILE_NAME_MAX characters.
std::optional<std::string> make_file_name(const char* input, const char* default_extension,
                                          io::file_kinds& kinds);

// The last component of `path` up to its first '.', in `output` (cut to fit
// when the buffer is shorter). Returns output.data().
char* base_name(std::span<char> output, const char* path);

struct file_closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using file_handle = std::unique_ptr<std::FILE, file_closer>;

// Opens `name` without text translation: `mode` ("r", say, of at most 28
// characters) with "b" appended. Null when the file cannot be opened or the
// mode is too long.
file_handle open_binary(const char* name, const char* mode);

// Maps 'a'-'z' to 'A'-'Z' in place; every other byte stays.
void upper_case(char* text);

}  // namespace cmdline
