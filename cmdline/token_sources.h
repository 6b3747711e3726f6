// The token readers of the parser's sources. Each stores the next token of
// its source in the buffer, or leaves the buffer empty at the end of the
// source and keeps answering `end` from then on.
#pragma once

#include "cmdline/session.h"
#include "cmdline/token.h"

namespace cmdline {

// Reads from the source `reader` names.
token_status read_token(session& run, token_reader reader, token_buffer& buffer);

// Each remaining argument whole, blanks included.
token_status argument_reader(session& run, token_buffer& buffer);

// Runs of characters other than ' ' in the text at the session's text
// cursor; spaces separate tokens.
token_status string_reader(session& run, token_buffer& buffer);

}  // namespace cmdline
