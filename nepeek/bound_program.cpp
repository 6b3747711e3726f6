#include "nepeek/bound_program.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cmdline/console.h"
#include "cmdline/letter_case.h"
#include "neformat/bound_dlls.h"
#include "neformat/byte_view.h"
#include "neformat/config_reader.h"
#include "neformat/records.h"
#include "neformat/signatures.h"

namespace nepeek {

void read_dll_directory(report& run) {
    exe_image& image = run.image;
    image.dll_directory.clear();
    image.has_dll_directory = false;
    if ((image.header.ne_flags & ne::NE_FLAGS_LIBRARY) != 0) return;

    // A file that ends inside the directory's entries ends the run.
    ne::bound_dll_directory directory = ne::read_bound_dll_directory(run.exe());
    if (directory.state == ne::table_state::absent) return;
    if (directory.state == ne::table_state::whole) cmdline::mem_charge(run.session, directory.entries_size);
    run.end_unless_read(directory.state, directory.error);
    image.dll_directory = std::move(directory.entries);
    image.has_dll_directory = true;
}

namespace {

// Writes the reader's messages to standard error, after the report text so
// far; a directory entry it could not read ends the run, as its message says.
void write_reader_messages(report& run, const ne::config_messages& messages, int result) {
    for (const std::string& text : messages) cmdline::err_write(run.session, text);
    if (result == ne::CFG_DLL_DIRECTORY_CORRUPT) cmdline::end_run(run.session, 1);
}

// The text of `bytes` up to its first NUL, in its visible form, or "None"
// when it is empty.
void write_text_or_none(report& run, std::string_view bytes) {
    std::string_view text = bytes.substr(0, bytes.find('\0'));
    if (text.empty()) {
        run.out.str("None");
    } else {
        run.out.name(text);
    }
}

}  // namespace

void write_bound_line(report& run) {
    // The reader takes the DOS header's e_lfanew as the program's new header
    // when detection was told to.
    run.config_reader.trust_lfanew = run.settings.trust_lfanew;
    ne::cfg_block block;
    std::uint32_t position = 0;
    ne::config_messages messages;
    const int found = ne::find_config_block(run.config_reader, "BRINDLE", 0, run.image.file.get(), run.exe_name(), 1,
                                            &position, &block, messages);
    write_reader_messages(run, messages, found);
    if (found != ne::CFG_OK) return;
    std::uint32_t next = 0;
    messages.clear();
    const int read = ne::read_config_block(run.config_reader, 0, 0, &block, &position, &next, messages);
    write_reader_messages(run, messages, read);
    if (read != ne::CFG_OK || block.product_code() != ne::RAVELIN_BIND_STUB) return;

    // Each text is read after its label is written, so a file that ends
    // inside a text ends the run right after that label.
    run.out.str("Bound in Ravelin (RAVBIND), Version ");
    constexpr std::size_t VERSION_SIZE = 128;
    const ne::table_bytes version = run.exe().read_block(std::uint64_t{position} + block.version_offset(), VERSION_SIZE);
    run.end_unless_read(version.state, version.error);
    write_text_or_none(run, version.view().chars());
    run.out.str("\n");

    // The switches are a length word and the text; a longer text than the
    // line holds is cut.
    run.out.str("Configuration switches: ");
    constexpr std::size_t SWITCHES_MAX = 511;
    const std::uint64_t length_at = std::uint64_t{position} + block.switches_offset();
    const ne::table_bytes length_bytes = run.exe().read_block(length_at, 2);
    run.end_unless_read(length_bytes.state, length_bytes.error);
    const std::size_t length = std::min<std::size_t>(*length_bytes.view().u16(0), SWITCHES_MAX);
    const ne::table_bytes switches = run.exe().read_block(length_at + 2, length);
    run.end_unless_read(switches.state, switches.error);
    write_text_or_none(run, switches.view().chars());
    run.out.str("\n\n");
}

void write_bound_dlls(report& run) {
    const exe_image& image = run.image;
    if (!image.has_dll_directory || image.dll_directory.empty()) return;
    run.out.str("Bound DLLs\n\n");
    for (const ne::dll_directory_entry& entry : image.dll_directory) {
        std::string name = entry.module_name;
        for (char& c : name) c = cmdline::to_upper_letter(c);
        // Eight written characters wide, a control byte taking two.
        run.out.str("   ").name_left(name, 8).str("  \n");
    }
    run.out.str("\n\n");
}

}  // namespace nepeek
