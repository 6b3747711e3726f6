// What a run in JSON mode writes to standard output: JSON Lines, one object
// per file, each of which must parse (as UTF-8, whatever bytes the file
// held) and hold the keys every reader of it relies on: those of a refused
// file when it has "error", all of them otherwise.
#pragma once

#include <cstddef>
#include <string_view>

namespace ne_fuzz {

// What is wrong with `text` as the JSON output of a run over `files`
// files, or null when nothing is.
const char* json_lines_problem(std::string_view text, std::size_t files);

}  // namespace ne_fuzz
