/*
 * Words and records what goes wrong with a file, as the chosen tool would say it. Warnings let the
 * writing go on; refusals store the status and error in the result and then throw file_refused, so
 * they do not return to their caller.
 */
#include "nejson/object_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace nejson {

// Notes only the first cut of a file; cut_noted_ keeps later tables from repeating it.
void object_writer::note_cut(std::string_view what) {
    // The report refuses such a file instead, or reads no further.
    if (cut_noted_ || !for_nelist()) return;
    cut_noted_ = true;
    char size[32];
    const std::optional<std::uint64_t> length = exe().file_size();
    std::snprintf(size, sizeof size, "0x%llx", static_cast<unsigned long long>(length.value_or(0)));
    std::string note(file_name_);
    note.append(" ends at offset ").append(size);
    note.append(", before the end of its ").append(what).append("; what follows reads zeros");
    warn(what, std::move(note));
}

void object_writer::note_if_past_end(std::uint64_t end, std::string_view what) {
    if (cut_noted_) return;
    const std::optional<std::uint64_t> length = exe().file_size();
    // An end equal to the length is still inside: in a 100-byte file, 100 passes and 101 is noted.
    if (length && end > *length) note_cut(what);
}

void object_writer::refuse(int status, std::string message) {
    // Stored before the throw because file_refused carries nothing; the catcher reads the result.
    result_.status = status;
    result_.error = std::move(message);
    throw file_refused{};
}

std::string object_writer::named_text(std::string_view message, const char* detail) const {
    std::string text(message);
    if (detail != nullptr) text.append(" -- ").append(detail);
    text.append(" \"").append(file_name_).append("\".");
    return text;
}

void object_writer::refuse_named(std::string_view message, const char* detail) {
    refuse(1, named_text(message, detail));
}

std::string object_writer::read_failure_text(int error) const {
    const char* text = std::strerror(error);
    return for_nelist() ? std::string(text) : named_text("Error reading .EXE file", text);
}

void object_writer::refuse_read_failure(int error) { refuse(1, read_failure_text(error)); }

void object_writer::refuse_unless_read(ne::table_state state, int error) {
    if (state == ne::table_state::read_failed) refuse_read_failure(error);
    if (state == ne::table_state::cut_short && !for_nelist()) refuse_named("Unexpected EOF");
}

std::optional<std::string_view> module_name(object_writer& w, std::uint16_t index) {
    const ne::table_bytes& refs = w.exe().module_references();
    // References are two bytes each and numbered from 1, so index n needs 2n bytes: with 6 bytes,
    // 3 is the last index that has a name.
    if (index == 0 || std::size_t{index} * 2 > refs.bytes.size()) return std::nullopt;
    const ne::imported_names_extent extent =
        w.for_nelist() ? ne::imported_names_extent::window : ne::imported_names_extent::to_next_table;
    const std::string_view name = w.exe().imported_name(w.exe().module_name_offset(index), extent);
    return name.substr(0, name.find('\0'));
}

}  // namespace nejson
