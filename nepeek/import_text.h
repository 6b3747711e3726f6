// The texts of an import names file line, -IMPORT symbol=module.ordinal,
// written so that reading the file back as a command file gives the same
// symbol and module. A command file has no quoting: white space ends a
// word, a '!' begins a comment, and the symbol ends at the first '='. The
// symbol rules themselves take any other character after a backslash.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace nepeek {

// `name` as the symbol of a value: a backslash before each character that
// the symbol rules refuse where it stands (a leading digit, a '.', a second
// backslash, a leading '@' that would name a command file, ...). None when no
// escape makes it read back: an empty name, or one holding '=', white space,
// '!' or another control character.
std::optional<std::string> symbol_text(std::string_view name);

// True when `module`, kept as written by the reader, reads back as itself:
// not empty, no '.', white space, '!' or control character, a '*' only as
// its last character or after a backslash, and no final backslash.
bool module_reads_back(std::string_view module);

// True when the value symbol=module.ordinal, followed by its line end, is
// one word that a command file reads whole.
bool value_fits_a_word(std::size_t value_length);

}  // namespace nepeek
