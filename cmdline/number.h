// Numbers on the command line: decimal, or binary, octal or hexadecimal
// with a final 'B', 'Q' or 'H'; '_' may stand anywhere as a separator.
#pragma once

#include <cstdint>

#include "cmdline/session.h"

namespace cmdline {

// Parses `text` into `result`. Returns 0, or 1 after reporting "Bad number
// specified on command line" with the text.
int parse_number(session& run, std::uint32_t& result, const char* text);

}  // namespace cmdline
