/*
 * Streams the JSON object of one executable: the name and the tool, a fixed run of sections, then
 * the warnings and, after a refusal, the error. The functions share one object_writer, which holds
 * the JSON state, the open executable and the result that is returned. A failed check throws
 * file_refused out of its section, and write_file_object catches it and still closes the object.
 * So a check must stand between whole values, not inside a half-written one.
 */
#include "nejson/file_object.h"

#include <cerrno>
#include <cstring>

#include "neformat/signatures.h"
#include "nejson/object_writer.h"

namespace nejson {

namespace {

// The -MAGIC answer as a word: the signature at the new header when it is
// one of the kinds the listing names, else "MZ".
const char* type_word(std::uint16_t signature) {
    switch (signature) {
    case ne::NE_SIGNATURE: return "NE";
    case ne::LE_SIGNATURE: return "LE";
    case ne::LX_SIGNATURE: return "LX";
    case ne::W3_SIGNATURE: return "W3";
    case ne::PE_SIGNATURE: return "PE";
    default: return "MZ";
    }
}

const char* found_by_word(ne::found_by how) {
    switch (how) {
    case ne::found_by::relocation_mark: return "relocation_mark";
    case ne::found_by::dos_image_size: return "dos_image_size";
    case ne::found_by::unmarked_lfanew: return "unmarked_lfanew";
    case ne::found_by::lfanew: return "lfanew";
    case ne::found_by::offset_zero: return "offset_zero";
    case ne::found_by::none: break;
    }
    return "none";
}

// The signatures that stand at the start of a file of their own, which the
// report takes for no Windows file.
bool is_file_signature(std::uint16_t word) {
    switch (word) {
    case ne::MP_SIGNATURE:
    case ne::MQ_SIGNATURE:
    case ne::P2_SIGNATURE:
    case ne::P3_SIGNATURE:
    case ne::XP_SIGNATURE:
    case ne::YO_SIGNATURE:
    case ne::I386_OBJECT_MACHINE: return true;
    default: return false;
    }
}

void write_size(object_writer& w) {
    // The refusal below words whatever errno holds, so it is cleared first lest an older error be
    // reported. The refusal throws, which is why *size needs no further check.
    errno = 0;
    const std::optional<std::uint64_t> size = w.exe().file_size();
    if (!size) w.refuse_read_failure(errno);
    w.key("size");
    w.number(*size);
}

// "type" and "new_header", then the refusals of a file that is no NE file,
// as each tool words them.
void write_type(object_writer& w) {
    const ne::new_header_location& where = w.exe().new_header();
    const bool at_zero = w.options().rule == ne::new_header_rule::at_offset_zero;
    w.key("type");
    // The word needs a signature that was read. Without one, a DOS executable still counts as MZ,
    // unless the header is assumed at offset 0.
    if (where.found() && where.signature) {
        w.word(type_word(*where.signature));
    } else if (where.is_dos_executable() && !at_zero) {
        w.word("MZ");
    } else {
        w.json().Null();
    }
    w.key("new_header");
    if (where.found()) {
        w.json().StartObject();
        w.key("offset");
        w.number(where.offset);
        w.key("found_by");
        w.word(found_by_word(where.how));
        w.json().EndObject();
    } else {
        w.json().Null();
    }

    // Both keys are out by now, so a refused file still shows its type. Each refusal throws, so a
    // later check can count on the earlier ones having passed.
    if (w.for_nelist()) {
        if (at_zero) return;
        if (where.error != 0) w.refuse_read_failure(where.error);
        if (!where.is_dos_executable()) w.refuse(1, "not an executable");
        if (!where.found()) w.refuse(1, "not a segmented (new) executable");
        return;
    }
    if (where.error != 0) w.refuse_read_failure(where.error);
    if (where.dos_bytes < 2) w.refuse_named("Unexpected EOF");
    const std::uint16_t first_word = where.dos.e_magic;
    const std::string not_windows = "Not a Windows .EXE file -- \"" + std::string(w.file_name()) + "\".";
    if (is_file_signature(first_word) || first_word != ne::MZ_SIGNATURE) w.refuse(1, not_windows);
    // The length is checked after the first word: a 10-byte file that begins with MZ ends in
    // "Unexpected EOF", while a 10-byte text file is called no Windows file.
    if (where.dos_bytes < ne::mz_header::SIZE) w.refuse_named("Unexpected EOF");
    if (!where.signature || *where.signature != ne::NE_SIGNATURE) w.refuse(1, not_windows);
}

// The listing's refusals of a header that is not an NE header.
void check_nelist_header(object_writer& w, const ne::ne_header& header) {
    // The cases need no break because refuse always throws. Its first argument is the exit status:
    // 2 for LE, 3 for W3 and 1 for the others.
    switch (header.ne_magic) {
    case ne::NE_SIGNATURE: return;
    case ne::LE_SIGNATURE:
        w.refuse(2, "LE -- a linear executable (Windows VxD); nelist lists segmented (NE) files only");
    case ne::W3_SIGNATURE:
        w.refuse(3, "W3 -- a collection of LE files (WIN386); nelist lists segmented (NE) files only");
    case ne::PE_SIGNATURE:
        w.refuse(1, "PE -- a Win32 portable executable; nelist lists segmented (NE) files only");
    case ne::LX_SIGNATURE:
        w.refuse(1, "sorry, this is an OS/2 2.0 linear executable, not a segmented executable");
    default: w.refuse(1, "not a segmented (new) executable");
    }
}

void write_header(object_writer& w) {
    const ne::decoded<ne::ne_header>& header = w.exe().header();
    if (header.state == ne::table_state::read_failed) w.refuse_read_failure(header.error);
    if (w.for_nelist()) {
        // -ASSUME takes whatever lies at offset 0 for the NE header.
        if (w.options().rule != ne::new_header_rule::at_offset_zero) check_nelist_header(w, header.value);
    } else {
        // A failed read was refused above, so what this adds is the refusal of a header cut short,
        // before its ne_magic is compared.
        w.refuse_unless_read(header.state, header.error);
        if (header.value.ne_magic != ne::NE_SIGNATURE) {
            w.refuse(1, "Not a new .EXE file -- \"" + std::string(w.file_name()) + "\".");
        }
    }
    write_header_object(w);
}

// The calls stand in the order of the keys, and a refusal thrown by one leaves out the keys of
// those after it.
void write_sections(object_writer& w) {
    write_size(w);
    write_type(w);
    write_header(w);
    if (!w.for_nelist()) check_report_tables(w);
    write_names(w);
    write_segments_array(w);
    write_module_references_array(w);
    write_relocations_and_imports(w);
    w.refuse_if_deferred();
    write_resources_array(w);
    write_version_info_object(w);
    write_codeview_object(w);
    w.refuse_if_deferred();
    write_bound_object(w);
}

void write_warnings(object_writer& w) {
    w.key("warnings");
    w.json().StartArray();
    for (const warning& note : w.result().warnings) {
        w.json().StartObject();
        w.key("table");
        w.word(note.table);
        w.key("message");
        w.bytes(note.message);
        w.json().EndObject();
    }
    w.json().EndArray();
}

}  // namespace

object_result write_file_object(std::ostream& out, std::string_view file_name, io::input_file* file,
                                std::string_view open_error, const object_options& options) {
    object_writer w(out, file_name, options);
    w.json().StartObject();
    w.key("file");
    w.bytes(file_name);
    w.key("tool");
    w.word(options.writer == tool::nelist ? "nelist" : "nepeek");
    // Only file_refused is caught; another exception, such as std::bad_alloc, passes to the caller
    // and leaves the object open.
    try {
        // Refusing inside the try gives an unopened file the same ending as other refusals: status
        // 1 and an object with just file, tool, warnings and error.
        if (file == nullptr) w.refuse(1, std::string(open_error));
        w.open(*file);
        write_sections(w);
    } catch (const file_refused&) {
        // What was written before the refusal stays: a refusal comes between
        // two keys, and the object closes with the warnings and the error.
    }
    write_warnings(w);
    if (w.result().error) {
        w.key("error");
        w.bytes(*w.result().error);
    }
    w.json().EndObject();
    // The writer's buffered text must reach the stream before the newline, which is put there
    // directly and could otherwise come first.
    w.flush();
    out.put('\n');
    return w.result();
}

}  // namespace nejson
