// A file cut short: the first table or block that the header places past
// the file's end gets one note on standard error, naming the file, its size
// and the table, since the listing reads the missing bytes as zeros and its
// lines alone would not show it. Fixed windows that reach beyond a table's
// end (the imported names' 8092 bytes) are no tables of their own.
#pragma once

#include <cstdint>
#include <string_view>

#include "neformat/table.h"

namespace nelist {

class listing;

// Writes the note for the table or block named `what` ("entry table",
// "segment data", ...), which the file ends inside, unless a note was
// written for the file already.
void note_cut(listing& run, std::string_view what);

// The same when the file ends inside `table`.
void note_if_cut(listing& run, const ne::table_bytes& table, std::string_view what);

// The same for a table or block that reaches to the file offset `end`.
void note_if_past_end(listing& run, std::uint64_t end, std::string_view what);

}  // namespace nelist
