// Strings of the file's bytes as JSON strings. Names in an executable are
// bytes in its code page, not Unicode text: each byte is written as the code
// point of the same value (0x80..0xFF become U+0080..U+00FF, two bytes of
// UTF-8), with JSON's escapes for control characters, quotes and
// backslashes, so that every output parses and the bytes can be recovered.
#pragma once

#include <string>
#include <string_view>

namespace nejson {

// Appends `bytes` as a JSON string, quotes included, to `out`.
void append_json_string(std::string& out, std::string_view bytes);

// The bytes a string written by append_json_string holds, from its UTF-8
// form as a JSON parser gives it (without quotes or escapes); none when a
// code point is past U+00FF or the UTF-8 is malformed.
bool bytes_from_code_points(std::string_view utf8, std::string& bytes);

}  // namespace nejson
