/*
 * Warns that a file ends inside one of its tables or blocks. The two conditional functions decide
 * whether that is so and leave the wording to note_cut, where run.cut_noted lets the first note
 * silence later ones.
 */
#include "nelist/cut_file_note.h"

#include <cstdio>
#include <string>

#include "io/visible_text.h"
#include "nelist/listing.h"

namespace nelist {

void note_cut(listing& run, std::string_view what) {
    if (run.cut_noted) return;
    run.cut_noted = true;
    char size[32];
    std::snprintf(size, sizeof size, "0x%llx", static_cast<unsigned long long>(run.file_length()));
    std::string note = "nelist: ";
    note.append(io::visible(run.file_name)).append(" ends at offset ").append(size);
    note.append(", before the end of its ").append(what).append("; what follows reads zeros\n");
    run.warn(note);
}

void note_if_cut(listing& run, const ne::table_bytes& table, std::string_view what) {
    if (table.state == ne::table_state::cut_short) note_cut(run, what);
}

void note_if_past_end(listing& run, std::uint64_t end, std::string_view what) {
    // `end` is one past the last byte, so a block that stops exactly at the file's length is
    // whole.
    if (!run.cut_noted && end > run.file_length()) note_cut(run, what);
}

}  // namespace nelist
