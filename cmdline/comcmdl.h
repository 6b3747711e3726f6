// comcmdl: the table-driven command-line parser. A program describes its
// switches and positional arguments in a table of `switch_entry` rows; the
// parser reads tokens from a source (the built-in configuration string, the
// arguments, a command file, an environment value), matches switches by
// name, collects their values and calls each row's handler. Errors are
// reported with cmd_error and stop the whole parse.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <variant>

#include "cmdline/session.h"
#include "cmdline/token.h"

namespace cmdline {

// Introduces an environment variable as a source, as '@' introduces a
// command file.
inline constexpr char ENV_CHAR = '%';

// The calling forms of handlers. Each captures what it stores into (a
// buffer, a setting, a tree), so the parser passes only the session and the
// values. A handler returns 0 on success and nonzero after reporting its
// failure.
using no_value_handler = std::function<int(session& run)>;
using value_handler = std::function<int(session& run, const char* value)>;
using value_pair_handler = std::function<int(session& run, const char* value1, const char* value2)>;
// Reads through read_token(run, reader, buffer); a token left in the buffer
// becomes the next token of the parse.
using self_read_handler = std::function<int(session& run, token_reader reader, token_buffer& buffer)>;

// The rows of a switch table, one type per kind of row, so that a row holds
// only a handler of its own calling form. A switch's name is written
// without its '-', in lower case, with at most one bracketed optional tail
// ("out[put]").

// A positional argument: `count` arguments in turn go to the handler; 0 and
// 1 both mean one, a negative count any number.
struct positional_slot {
    std::int16_t count;
    value_handler handler;
};

// No value follows the switch.
struct no_value_switch {
    const char* name;
    no_value_handler handler;
};

// One value follows the switch.
struct one_value_switch {
    const char* name;
    value_handler handler;
};

// Two values follow the switch.
struct two_value_switch {
    const char* name;
    value_pair_handler handler;
};

// Every token up to the next one that begins with '-', '@' or '%' (or the
// end of the source) is a value; the handler takes each in turn, and there
// may be none.
struct list_switch {
    const char* name;
    value_handler handler;
};

// The parser reads no value; the handler reads what it needs.
struct self_read_switch {
    const char* name;
    self_read_handler handler;
};

using switch_entry =
    std::variant<positional_slot, no_value_switch, one_value_switch, two_value_switch, list_switch, self_read_switch>;

// Parses the configuration string, then the arguments after the command
// name (`arguments[0]`). `extension` is the default extension of command
// files. A token that begins with '-' is a switch, except a lone '-', which
// is a positional argument (standard input, where a file is named). Returns
// 0 on success, nonzero after the first failure.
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

// For a positional slot or a one-value switch: the value completed with
// `default_extension` (null for none) by make_file_name, which asks the
// session's file kinds whether the value names a file as it stands, into
// `name`. Fails with "File name too long" unless the name and its
// terminator fit `name` and the host's path limit.
value_handler file_name_handler(std::span<char> name, const char* default_extension);

// Parses the value as a number and stores its low 16 bits in `target`;
// fails silently when the value exceeds 65535.
int store_number(session& run, std::uint16_t& target, const char* value);

// For a one-value switch: store_number into `target`.
value_handler number_handler(std::uint16_t& target);

}  // namespace cmdline
