// File names in the DOS and OS/2 manner: an optional drive letter and ':',
// '\' or '/' between directories, and an extension after the last '.' of
// the last component.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <span>

namespace cmdline {

// The most characters of a file name after its optional drive prefix,
// counting a default extension that make_file_name adds.
inline constexpr std::size_t FILE_NAME_MAX = 63;
// Room for a drive prefix, FILE_NAME_MAX characters and the terminator.
inline constexpr std::size_t FILE_NAME_BUFFER_SIZE = FILE_NAME_MAX + 3;

// Copies the name at the start of `input` into `output`, adding
// `default_extension` (".exe", say; null for none) when the last component
// has no '.'. The name ends at the terminator, ',' or ';'. Returns the
// number of input characters that form the name, or -1 when the name breaks
// the length rule or places ':' anywhere but after a leading drive letter.
// `output` must hold FILE_NAME_BUFFER_SIZE bytes (-1 otherwise); after -1
// it holds a partial copy.
int make_file_name(std::span<char> output, const char* input, const char* default_extension);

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
