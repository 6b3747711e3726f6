#include "nepeek/dlls_and_exports.h"

#include <array>
#include <optional>
#include <string>

#include "cmdline/file_names.h"
#include "nepeek/names.h"

namespace nepeek {

namespace {

// A module is left out only when its name has no bytes: a length of 0, or
// an offset outside the imported names table. A name whose first byte is
// NUL is listed, empty, as the imported references name its module.
bool has_stored_name(ne::byte_view imported_names, std::uint16_t offset) {
    const std::optional<std::uint8_t> length = imported_names.u8(offset);
    return length && *length != 0 && !imported_names.tail(offset + 1u).empty();
}

// The module of the export lines: the file's name without its directory
// and extension, not the module name the file declares. Standard input has
// no name of its own; there the declared module name, as the resident name
// table's first entry holds it, stands in.
std::string export_label(const report& run) {
    if (run.settings.standard_input) {
        const ne::name_table_step first = ne::read_name_table_entry(run.image.resident_names, 0);
        return first.kind == ne::name_step::entry ? std::string(up_to_nul(first.entry.name)) : std::string();
    }
    std::array<char, EXE_NAME_SIZE> base{};
    return cmdline::base_name(base, run.exe_name());
}

}  // namespace

void list_dlls_called(report& run) {
    ne::image& exe = run.exe();
    const ne::byte_view imported_names = run.imported_names().view();
    bool any = false;
    for (std::uint16_t index = 1; index != 0 && index <= exe.header().value.ne_cmod; ++index) {
        const std::uint16_t offset = exe.module_name_offset(index);
        if (!has_stored_name(imported_names, offset)) continue;
        const std::string_view name = imported_name_at(imported_names, offset);
        if (!any) run.out.str("DLLs called by this program\n\n");
        any = true;
        run.out.str("   ").name(name).str("\n");
    }
    if (any) run.out.str("\n\n");
}

void list_exported_entry_points(report& run) {
    const std::string label = export_label(run);

    bool any = false;
    auto write = [&](const ne::name_table_entry& entry) {
        if (!any) run.out.str("Exported entry points\n\n");
        any = true;
        run.out.str("   ").name(up_to_nul(entry.name)).str(" (").name(label).str(".");
        run.out.dec(entry.ordinal).str(")\n");
    };
    for_each_export(run.image.resident_names, write);
    for_each_export(run.image.nonresident_names, write);
    if (any) run.out.str("\n\n");
}

}  // namespace nepeek
