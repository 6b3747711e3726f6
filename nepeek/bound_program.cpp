#include "nepeek/bound_program.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/console.h"
#include "common/letter_case.h"
#include "neformat/byte_view.h"
#include "neformat/config_reader.h"
#include "neformat/records.h"
#include "neformat/signatures.h"

namespace nepeek {

namespace {

// Blocks of the run stay below 64 KB: a larger directory counts as none.
constexpr std::uint32_t DIRECTORY_MAX = 0xFFFF;

// Where the directory of bound DLLs starts, walking from the DOS header
// over a SYM1 block to the extender's P2 image; none when the chain breaks.
std::optional<std::uint64_t> find_dll_directory(report& run) {
    std::array<std::uint8_t, ne::mz_header::SIZE> dos_bytes{};
    run.exe_seek(0);
    run.exe_read(dos_bytes.data(), 2);
    if (*ne::byte_view(dos_bytes.data(), 2).u16(0) != ne::MZ_SIGNATURE) return std::nullopt;
    run.exe_seek(0);
    run.exe_read(dos_bytes.data(), dos_bytes.size());
    const ne::mz_header dos = *ne::decode_mz_header(ne::byte_view(dos_bytes.data(), dos_bytes.size()));
    std::uint64_t position = ne::mz_image_size(dos);

    std::array<std::uint8_t, ne::sym1_header::SIZE> sym1_bytes{};
    run.exe_seek(position);
    if (!run.exe_try_read(sym1_bytes.data(), sym1_bytes.size())) return std::nullopt;
    const ne::sym1_header sym1 = *ne::decode_sym1_header(ne::byte_view(sym1_bytes.data(), sym1_bytes.size()));
    if (sym1.signature_low == ne::SYM1_SIGNATURE_LOW && sym1.signature_high == ne::SYM1_SIGNATURE_HIGH) {
        position += std::uint64_t{sym1.size_word} + sym1.size_dword1 + sym1.size_dword2;
    }

    std::array<std::uint8_t, ne::p2_header::SIZE> p2_bytes{};
    run.exe_seek(position);
    if (!run.exe_try_read(p2_bytes.data(), p2_bytes.size())) return std::nullopt;
    const ne::p2_header p2 = *ne::decode_p2_header(ne::byte_view(p2_bytes.data(), p2_bytes.size()));
    if (p2.signature != ne::P2_SIGNATURE) return std::nullopt;
    if (p2.appended_length != 0) return position + p2.appended_offset + p2.appended_length;
    return position + p2.next_offset;
}

}  // namespace

void read_dll_directory(report& run) {
    exe_image& image = run.image;
    image.dll_directory.clear();
    image.has_dll_directory = false;
    if ((image.header.ne_flags & ne::NE_FLAGS_LIBRARY) != 0) return;

    const std::optional<std::uint64_t> position = find_dll_directory(run);
    if (!position) return;
    std::array<std::uint8_t, ne::dll_directory_header::SIZE> header_bytes{};
    run.exe_seek(*position);
    if (!run.exe_try_read(header_bytes.data(), header_bytes.size())) return;
    const ne::dll_directory_header header =
        *ne::decode_dll_directory_header(ne::byte_view(header_bytes.data(), header_bytes.size()));
    if (header.signature_low != ne::DLLD_SIGNATURE_LOW || header.signature_high != ne::DLLD_SIGNATURE_HIGH ||
        header.header_size != ne::dll_directory_header::SIZE) {
        return;
    }
    const std::uint32_t size = std::uint32_t{header.entry_count} * ne::dll_directory_entry::SIZE;
    if (size > DIRECTORY_MAX) return;

    // The entries follow the header; a file that ends inside them ends the run.
    const ne::byte_view entries = run.read_table(static_cast<std::uint16_t>(size));
    for (std::uint16_t i = 0; i < header.entry_count; ++i) {
        image.dll_directory.push_back(*ne::decode_dll_directory_entry(
            *entries.slice(std::size_t{i} * ne::dll_directory_entry::SIZE, ne::dll_directory_entry::SIZE)));
    }
    image.has_dll_directory = true;
}

namespace {

// Writes the reader's messages to standard error, after the report text so
// far; a directory entry it could not read ends the run, as its message says.
void write_reader_messages(report& run, const ne::config_messages& messages, int result) {
    for (const std::string& text : messages) common::err_write(run.session, text);
    if (result == ne::CFG_DLL_DIRECTORY_CORRUPT) common::end_run(run.session, 1);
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
    std::array<char, VERSION_SIZE> version{};
    run.exe_seek(std::uint64_t{position} + block.version_offset());
    run.exe_read(version.data(), version.size());
    write_text_or_none(run, std::string_view(version.data(), version.size()));
    run.out.str("\n");

    // The switches are a length word and the text; a longer text than the
    // line holds is cut.
    run.out.str("Configuration switches: ");
    constexpr std::size_t SWITCHES_MAX = 511;
    std::array<std::uint8_t, 2> length_bytes{};
    std::array<char, SWITCHES_MAX> switches{};
    run.exe_seek(std::uint64_t{position} + block.switches_offset());
    run.exe_read(length_bytes.data(), length_bytes.size());
    const std::uint16_t stored_length = *ne::byte_view(length_bytes.data(), length_bytes.size()).u16(0);
    const std::size_t length = std::min<std::size_t>(stored_length, SWITCHES_MAX);
    run.exe_read(switches.data(), length);
    write_text_or_none(run, std::string_view(switches.data(), length));
    run.out.str("\n\n");
}

void write_bound_dlls(report& run) {
    const exe_image& image = run.image;
    if (!image.has_dll_directory || image.dll_directory.empty()) return;
    run.out.str("Bound DLLs\n\n");
    for (const ne::dll_directory_entry& entry : image.dll_directory) {
        std::string name = entry.module_name;
        for (char& c : name) c = common::to_upper_letter(c);
        // Eight written characters wide, a control byte taking two.
        run.out.str("   ").name_left(name, 8).str("  \n");
    }
    run.out.str("\n\n");
}

}  // namespace nepeek
