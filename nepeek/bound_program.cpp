#include "nepeek/bound_program.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "common/letter_case.h"
#include "neformat/signatures.h"

namespace nepeek {

namespace {

// The largest directory a block holds; a larger one counts as none.
constexpr std::uint32_t DIRECTORY_MAX = 0xFFFF;

bool begins_with(const std::uint8_t* bytes, const char (&signature)[5]) {
    return bytes[0] == signature[0] && bytes[1] == signature[1] && bytes[2] == signature[2] &&
           bytes[3] == signature[3];
}

// Where the directory of bound DLLs starts, walking from the DOS header
// over a SYM1 block to the extender's P2 image; none when the chain breaks.
std::optional<std::uint64_t> find_dll_directory(report& run) {
    std::array<std::uint8_t, ne::mz_header::SIZE> dos_bytes{};
    run.exe_seek(0);
    run.exe_read(dos_bytes.data(), 2);
    if (dos_bytes[0] != 'M' || dos_bytes[1] != 'Z') return std::nullopt;
    run.exe_seek(0);
    run.exe_read(dos_bytes.data(), dos_bytes.size());
    const ne::mz_header dos = *ne::decode_mz_header(ne::byte_view(dos_bytes.data(), dos_bytes.size()));
    std::uint64_t position = ne::mz_image_size(dos);

    std::array<std::uint8_t, ne::sym1_header::SIZE> sym1_bytes{};
    run.exe_seek(position);
    if (!run.exe_try_read(sym1_bytes.data(), sym1_bytes.size())) return std::nullopt;
    if (begins_with(sym1_bytes.data(), "SYM1")) {
        const ne::sym1_header sym1 =
            *ne::decode_sym1_header(ne::byte_view(sym1_bytes.data(), sym1_bytes.size()));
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
    if (!begins_with(header_bytes.data(), "DLLD") || header.header_size != ne::dll_directory_header::SIZE) {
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

// Extender configuration blocks are not read yet: no line.
void write_bound_line(report&) {}

void write_bound_dlls(report& run) {
    const exe_image& image = run.image;
    if (!image.has_dll_directory || image.dll_directory.empty()) return;
    run.out.str("Bound DLLs\n\n");
    for (const ne::dll_directory_entry& entry : image.dll_directory) {
        std::string name = entry.module_name;
        for (char& c : name) c = common::to_upper_letter(c);
        run.out.str("   ").left(name, 8).str("  \n");
    }
    run.out.str("\n\n");
}

}  // namespace nepeek
