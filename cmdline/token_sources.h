// The token readers of the parser's sources. Each stores the next token of
// its source in the buffer, or leaves the buffer empty at the end of the
// source and keeps answering `end` from then on.
#pragma once

#include <cstddef>

#include "cmdline/session.h"
#include "cmdline/token.h"

namespace cmdline {

// Reads from the source `reader` names. An argument may have up to `limit`
// characters (at most ARGUMENT_MAX); every other token at most TOKEN_MAX.
// A longer one is refused with "Command too long".
token_status read_token(session& run, token_reader reader, token_buffer& buffer,
                        std::size_t limit = TOKEN_MAX);

// Each remaining argument whole, blanks included.
token_status argument_reader(session& run, token_buffer& buffer, std::size_t limit = TOKEN_MAX);

// Runs of characters other than ' ' in the text at the session's text
// cursor; spaces separate tokens.
token_status string_reader(session& run, token_buffer& buffer);

}  // namespace cmdline
