// The library's voice: flushed console text, "Fatal error: " messages, the
// allocation guard, command-line error reports and the paged list writer.
// Everything goes to standard output, flushed after every text, so messages
// and report lines appear in the order they were produced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "cmdline/session.h"

namespace cmdline {

// Hands the program's buffered text (if any) to standard output.
void flush_pending_output(session& run);

// Writes the text to standard error after everything written to standard
// output so far; nothing when the session has no standard error.
void err_write(session& run, std::string_view text);

// msg_format stages at most MSG_BUFFER_SIZE - 1 characters between writes.
inline constexpr std::size_t MSG_BUFFER_SIZE = 128;
// Lines on the first screen of a paged list; later screens hold one more.
inline constexpr std::size_t PAGE_LINES = 20;

inline constexpr const char* FATAL_PREFIX = "Fatal error: ";

// Writes the text and flushes standard output (also for an empty text). A
// null text writes nothing.
void con_write(session& run, const char* text);
void con_write(session& run, std::string_view text);

// Writes the prefix, the format with each "%s" replaced by the next text of
// `texts`, and "\n". "%s" is the only conversion; any other character is
// written as it stands. A missing or null text stands for an empty one.
void msg_format(session& run, const char* prefix, const char* format,
                std::span<const char* const> texts);
void msg_format(session& run, const char* prefix, const char* format,
                std::initializer_list<const char*> texts = {});

// Ends the run with status 1 after flushing what was written.
[[noreturn]] void end_run(session& run, int status);

// msg_format with FATAL_PREFIX, then ends the run with status 1.
[[noreturn]] void msg_fatal(session& run, const char* format,
                            std::initializer_list<const char*> texts = {});

// "Fatal error: <message> -- <detail> "<name>"." or, with a null detail,
// "Fatal error: <message> "<name>".", then ends the run with status 1.
[[noreturn]] void msg_fatal_file(session& run, const char* message, const char* detail,
                                 const char* name);

// A block of `count` bytes, not cleared, held until the run ends. Never
// null: exhausted memory ends the run with "Out of memory.".
void* mem_alloc(session& run, std::uint16_t count);

// Counts `count` bytes that the run keeps elsewhere (the nodes of its symbol
// trees) against its memory limit, as mem_alloc counts its blocks; ends the
// run with "Out of memory." when they do not fit.
void mem_charge(session& run, std::size_t count);

// Ends the run with "Fatal error: Out of memory.".
[[noreturn]] void mem_exhausted(session& run);

// Reports a command-line error: "Fatal error: <message>", then ` "<argument>"`
// unless the argument is null, then ".\n". Deciding to stop is the caller's.
void cmd_error(session& run, const char* message, const char* argument);

// Writes each text of the null-terminated list and "\n", pausing for one
// character of standard input before each screen after the first. A null
// list writes nothing.
void page_list(session& run, const char* const* list);

}  // namespace cmdline
