// Everything one run of a tool built on the common library remembers: the
// console, the environment, the tree comparison switch, the parser's cursors
// and the state of the command file being read. One `session` is made per
// run; routines take it as their first argument, so a test can run many
// parses in one process and see exactly what each would print.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <istream>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "cmdline/sym_node.h"
#include "cmdline/token.h"
#include "io/file_kinds.h"
#include "io/input_file.h"
#include "io/text_output.h"

namespace cmdline {

// Thrown by the routines that end the run, after what they wrote has been
// flushed; only the program's run function catches it and returns `status`.
struct run_end {
    int status;
};

// The built-in configuration string: 511 characters and a terminator.
inline constexpr std::size_t CONFIG_STRING_SIZE = 512;

// Looks up an environment variable by name; none when it is not set.
using environment_lookup = std::function<std::optional<std::string>(const char* name)>;

// The process environment, through std::getenv.
std::optional<std::string> system_environment(const char* name);

// A command file being read, byte by byte from the start.
struct command_file_stream {
    explicit command_file_stream(std::unique_ptr<io::input_file> opened)
        : file(std::move(opened)) {}
    // The next byte, or -1 at the end of the file, or -2 when a read fails.
    int next_byte() {
        if (next == filled) {
            std::ptrdiff_t got = file->read_at(position, buffer.data(), buffer.size());
            if (got < 0) return -2;
            if (got == 0) return -1;
            position += static_cast<std::uint64_t>(got);
            next = 0;
            filled = static_cast<std::size_t>(got);
        }
        return buffer[next++];
    }

    std::unique_ptr<io::input_file> file;
    std::uint64_t position = 0;
    std::array<std::uint8_t, 4096> buffer{};
    std::size_t next = 0;
    std::size_t filled = 0;
};

struct session {
    session(std::ostream& console_out, std::istream& console_in)
        : out(console_out), in(console_in) {}
    session(const session&) = delete;
    session& operator=(const session&) = delete;

    std::ostream& out;  // standard output: every message and report line
    std::istream& in;   // standard input: the pause of a paged list
    // Standard error: only the configuration-block reader writes there.
    std::ostream* err = nullptr;
    // A program's own buffered text on `out`, handed on before every console
    // text, so that both reach the stream in the order they were written.
    io::text_output* pending_output = nullptr;
    environment_lookup environment = system_environment;
    // Where command files are opened, and which names are regular files
    // there (a file name gets its default extension only when it is none).
    io::file_system* files = &io::disk_files();
    io::file_kinds* kinds = &io::disk_file_kinds();

    // Symbol trees compare keys without regard to letter case when set.
    bool sym_ignore_case = false;

    // Blocks handed out by mem_alloc live until the run ends. The limit lets
    // a run be given less memory than the machine has.
    std::vector<std::unique_ptr<std::byte[]>> blocks;
    std::size_t memory_used = 0;
    std::size_t memory_limit = std::numeric_limits<std::size_t>::max();
    // The nodes of the run's symbol trees, counted against the same limit;
    // a deque, so that a node stays where it is while more are added.
    std::deque<sym_node> sym_nodes;

    // Parsed before the command line; empty as delivered.
    std::array<char, CONFIG_STRING_SIZE> config_string{};

    // The parser: one current-token buffer for all nesting levels, the
    // switch token being handled (none between tokens), the arguments not
    // yet read and the cursor of the configuration text being read.
    token_buffer current_token{};
    const char* current_switch = nullptr;
    std::span<const std::string> arguments;
    std::size_t next_argument = 0;
    const char* text_cursor = nullptr;

    // Command files and environment variables being read, counted together.
    std::int16_t nesting_depth = 0;
    command_file_stream* command_file = nullptr;
    const char* command_file_name = nullptr;
    std::int32_t line_number = 0;
    // Line on which the last token of a command file began; -1 once the
    // failure in progress has been located by an Info line.
    std::int32_t error_line = 0;
};

}  // namespace cmdline
