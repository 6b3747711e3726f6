// The JSON object of one executable, written by both tools in JSON mode: one
// line per file, streamed as it is decoded from an ne::image, with every
// fact the listing and the report know, each once.
//
//     nejson::object_options options;
//     options.writer = nejson::tool::nepeek;
//     nejson::object_result r = nejson::write_file_object(out, name, file.get(), open_error, options);
//     for (const nejson::warning& w : r.warnings) ...;  // the tool writes them to standard error
//     return r.status;
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "io/input_file.h"
#include "neformat/new_header.h"

namespace nejson {

// Which tool writes the object: its error texts, warnings and exit status
// follow that tool's text mode.
enum class tool { nelist, nepeek };

// The name of an import by ordinal when known. nelist gives the built-in
// tables; nepeek adds its -IMPORT switches, import names files, command
// files and %NAME.
using ordinal_name_lookup =
    std::function<std::optional<std::string>(std::string_view module, std::uint16_t ordinal)>;

struct object_options {
    tool writer = tool::nelist;
    ne::new_header_rule rule = ne::new_header_rule::relocation_mark;  // as the tool's switches choose
    bool relocations = true;         // false (-NORELOC): "relocations" is null
    bool codeview_blanks = false;    // -CVBLANKS: blank CodeView symbols included
    ordinal_name_lookup known_name;  // empty: the built-in tables
};

// A note or warning about a damaged table or a cut file, in the text mode's
// words without its prefix or line end.
struct warning {
    std::string table;
    std::string message;
};

struct object_result {
    int status = 0;                    // the exit status the tool's text mode gives this file
    std::vector<warning> warnings;     // as written into "warnings"; the tool also writes them to standard error
    std::optional<std::string> error;  // as written into "error"
};

// Writes the object of one file, on one line ending with a newline. `file` is
// null when it could not be opened; `open_error` is then the text mode's
// message.
object_result write_file_object(std::ostream& out, std::string_view file_name, io::input_file* file,
                                std::string_view open_error, const object_options& options);

}  // namespace nejson
