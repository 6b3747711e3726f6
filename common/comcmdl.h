// comcmdl: the table-driven command-line parser. A program describes its
// switches and positional arguments in a table of `switch_entry` rows; the
// parser reads tokens from a source (the built-in configuration string, the
// arguments, a command file, an environment value), matches switches by
// name, collects their values and calls each row's handler. Errors are
// reported with cmd_error and stop the whole parse.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "common/session.h"
#include "common/token.h"

namespace common {

// Switch kinds: how many values the parser reads after the switch.
inline constexpr std::int16_t KIND_SELF_READ = -2;  // none: the handler reads what it needs
inline constexpr std::int16_t KIND_LIST = -1;       // every token up to the next -, @ or %

// Introduces an environment variable as a source, as '@' introduces a
// command file.
inline constexpr char ENV_CHAR = '%';

// The calling forms of handlers, one per kind. `target` and `extra` come
// from the row; a handler returns 0 on success and nonzero after reporting
// its failure.
using no_value_handler = int (*)(session& run, void* target, const void* extra);  // kind 0
using value_handler = int (*)(session& run, void* target, const void* extra,
                              const char* value);  // kinds 1 and -1, positional slots
using value_pair_handler = int (*)(session& run, void* target, const void* extra,
                                   const char* value1, const char* value2);  // kind 2
// Kind -2: reads through read_token(run, reader, buffer); a token left in
// the buffer becomes the next token of the parse.
using self_read_handler = int (*)(session& run, void* target, const void* extra,
                                  token_reader reader, token_buffer& buffer);

using switch_handler =
    std::variant<no_value_handler, value_handler, value_pair_handler, self_read_handler>;

// One row of a switch table. A row whose handler does not have its kind's
// calling form is treated as a row of an invalid kind.
struct switch_entry {
    // The name without its '-', in lower case, with at most one bracketed
    // optional tail ("out[put]"); null for a positional slot.
    const char* name;
    switch_handler handler;
    void* target;
    const void* extra;
    // For a switch: -2 to 2, as above. For a positional slot: how many
    // arguments it takes; 0 and 1 both mean one, a negative count any number.
    std::int16_t kind;
};

// Parses the configuration string, then the arguments after the command
// name (`arguments[0]`). `extension` is the default extension of command
// files. Returns 0 on success, nonzero after the first failure.
int parse_command_line(session& run, std::span<const switch_entry> table, const char* extension,
                       std::span<const std::string> arguments);

// Parses one source to its end. Returns 0 when the source ended, 1 after
// the first failure. Each source starts again at the first positional slot.
int parse_source(session& run, std::span<const switch_entry> table, token_reader reader,
                 const char* extension);

// Parses a text of space-separated tokens as a source, keeping the cursor
// of any text being parsed around it. An empty text succeeds at once.
int parse_string_source(session& run, std::span<const switch_entry> table, const char* text,
                        const char* extension);

// True when `text` (what follows the '-') matches `pattern`, ignoring the
// letter case of the text; a bracketed tail may be cut to any prefix.
bool match_switch_name(const char* pattern, const char* text);

// Positional slot or kind 1: builds the value into the buffer at `target`
// (FILE_NAME_BUFFER_SIZE bytes at least) with `extra` as the default
// extension. Fails with "Invalid file name" unless the whole value is a name.
int file_name_handler(session& run, void* target, const void* extra, const char* value);

// Kind 1: parses the value as a number and stores its low 16 bits in the
// std::uint16_t at `target`; fails silently when the value exceeds 65535.
int number_handler(session& run, void* target, const void* extra, const char* value);

}  // namespace common
