#include "nepeek/dump_image.h"

#include <array>
#include <optional>

#include "common/console.h"
#include "io/visible_text.h"
#include "neformat/signatures.h"
#include "nepeek/bound_program.h"
#include "nepeek/dlls_and_exports.h"
#include "nepeek/header_info.h"
#include "nepeek/import_file.h"
#include "nepeek/imported_references.h"
#include "nepeek/resources.h"

namespace nepeek {

namespace {

// The largest table a block holds; a table the header sizes beyond it ends
// the run with `message`.
constexpr std::uint32_t TABLE_MAX = 0xFFFF;

std::uint16_t table_size(report& run, std::uint32_t size, const char* message) {
    if (size > TABLE_MAX) run.fatal_file(message, nullptr);
    return static_cast<std::uint16_t>(size);
}

// A header-relative table offset as a file position, summed in 64 bits so
// that it cannot wrap around into the start of the file.
std::uint64_t header_relative(const report& run, std::uint32_t offset) {
    return std::uint64_t{run.image.ne_offset} + offset;
}

}  // namespace

void read_ne_header(report& run, std::uint32_t ne_offset) {
    exe_image& image = run.image;
    image.ne_offset = ne_offset;
    std::array<std::uint8_t, 64> bytes{};
    run.exe_seek(ne_offset);
    run.exe_read(bytes.data(), bytes.size());
    image.header = *ne::decode_ne_header(ne::byte_view(bytes.data(), bytes.size()));
    if (image.header.ne_magic != ne::NE_SIGNATURE) {
        common::msg_fatal(run.session, "Not a new .EXE file -- \"%s\".",
                          {io::visible(run.exe_name()).c_str()});
    }
}

void read_module_table(report& run) {
    exe_image& image = run.image;
    const std::uint16_t size = table_size(run, std::uint32_t{image.header.ne_cmod} * 2,
                                          "Module reference table too large");
    run.exe_seek(header_relative(run, image.header.ne_modtab));
    image.module_table = run.read_table(size);
}

// The header gives no size for the imported names, so the table reaches to
// the end of the last module name, or to the next table that follows it.
void read_import_names(report& run) {
    exe_image& image = run.image;
    const ne::ne_header& h = image.header;
    if (h.ne_cmod == 0) {
        image.import_names = {};
        return;
    }

    std::uint16_t last_name = 0;
    for (std::uint16_t index = 1; index <= h.ne_cmod; ++index) {
        last_name = std::max(last_name, image.module_name_offset(index));
    }
    std::uint8_t length = 0;
    run.exe_seek(header_relative(run, h.ne_imptab) + last_name);
    run.exe_read(&length, 1);
    std::uint32_t size = std::uint32_t{last_name} + length + 1;

    std::optional<std::uint32_t> next;
    auto consider = [&](std::uint32_t offset) {
        if (offset > h.ne_imptab && (!next || offset < *next)) next = offset;
    };
    consider(h.ne_enttab);
    consider(h.ne_segtab);
    consider(h.ne_rsrctab);
    consider(h.ne_restab);
    consider(h.ne_modtab);
    if (h.ne_nrestab >= image.ne_offset) consider(h.ne_nrestab - image.ne_offset);
    if (next && *next - h.ne_imptab < 65536) size = *next - h.ne_imptab;

    const std::uint16_t loaded = table_size(run, size, "Imported names table too large");
    run.exe_seek(header_relative(run, h.ne_imptab));
    image.import_names = run.read_table(loaded);
}

void read_resident_table(report& run) {
    exe_image& image = run.image;
    const std::uint64_t start = header_relative(run, image.header.ne_restab);
    std::uint32_t size = 0;
    for (;;) {
        std::uint8_t length = 0;
        run.exe_seek(start + size);
        run.exe_read(&length, 1);
        if (length == 0) {
            size += 1;
            break;
        }
        size += length + 3u;
        // Each entry adds at least 4 bytes, so the walk ends here at the latest.
        if (size > TABLE_MAX) break;
    }
    const std::uint16_t loaded = table_size(run, size, "Resident name table too large");
    run.exe_seek(start);
    image.resident_names = run.read_table(loaded);
}

void read_nonresident_table(report& run) {
    exe_image& image = run.image;
    if (image.header.ne_cbnrestab == 0) {
        image.nonresident_names = {};
        return;
    }
    run.exe_seek(image.header.ne_nrestab);
    image.nonresident_names = run.read_table(image.header.ne_cbnrestab);
}

void read_segment_table(report& run) {
    exe_image& image = run.image;
    const std::uint16_t size = table_size(run, std::uint32_t{image.header.ne_cseg} * 8,
                                          "Segment table too large");
    run.exe_seek(header_relative(run, image.header.ne_segtab));
    image.segment_table = run.read_table(size);
}

void dump_image(report& run, std::uint32_t ne_offset) {
    read_ne_header(run, ne_offset);
    read_module_table(run);
    read_import_names(run);
    read_resident_table(run);
    read_nonresident_table(run);
    read_segment_table(run);
    read_dll_directory(run);

    const report_settings& settings = run.settings;
    if (settings.show_header_info) write_header_info(run);
    if (settings.show_dlls_called) list_dlls_called(run);
    if (settings.show_exports) list_exported_entry_points(run);
    if (settings.show_resources && !settings.make_import_file) list_resources(run);
    if (settings.show_imports) list_imported_references(run);
    if (settings.make_import_file) write_import_file(run);
}

}  // namespace nepeek
