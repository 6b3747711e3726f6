/*
 * Lists the resource table and, for a Windows table, decodes contents and version information. The
 * table's bytes are charged against the run's memory first, then the image decodes them, and each
 * entry gives one line with its decoded contents directly below. The state of the table is
 * reported after the entries, so what was read ahead of the damage is still shown. Version
 * information comes last, in a section of its own, from the first resource of that type.
 */
#include "nepeek/resources.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include "cmdline/console.h"
#include "cmdline/error_text.h"
#include "io/visible_text.h"
#include "neformat/resource_table.h"
#include "neformat/version_info.h"
#include "nepeek/names.h"
#include "nepeek/resource_bytes.h"
#include "nepeek/resource_contents.h"

namespace nepeek {

namespace {

// Column widths of a resource line: the type and the name are padded, the
// size is right-aligned, so that most lines keep their columns.
constexpr std::size_t TYPE_WIDTH = 12;
constexpr std::size_t NAME_WIDTH = 20;
// The width includes the word " bytes", so the number itself gets 8 places.
constexpr int SIZE_COLUMN_WIDTH = 14;

// The dotted labels of the version information are as wide as those of the
// header information.
constexpr std::size_t LABEL_WIDTH = 39;

// The table the image decodes from the bytes the file holds up to the
// resident name table.
const ne::resource_table& read_resource_table(report& run) {
    ne::image& exe = run.exe();
    const ne::ne_header& h = exe.header().value;
    // Charging comes before the table is asked for, so a table too large for the run's memory
    // limit is met at this point. The result is 0 when the file ends before the table starts.
    const std::size_t held = held_size(run, exe.header_relative(h.ne_rsrctab), ne::resource_table_size(h));
    const ne::table_bytes& bytes = exe.resource_table_bytes();
    // The file's end only shortens the table; a failed read ends the run.
    if (held != 0 && bytes.state == ne::table_state::read_failed) run.end_unless_read(bytes.state, bytes.error);
    return exe.resources();
}

// For a bad name offset, id.number holds that offset, not an id. The form and is_type matter only
// for integers, since the same number can mean a different type in each form.
void write_id(report& run, const ne::resource_id& id, ne::resource_form form, bool is_type,
              std::size_t width) {
    switch (id.kind) {
    case ne::resource_id::named:
        run.out.name_left(up_to_nul(id.name), width);
        return;
    case ne::resource_id::name_outside: {
        char text[40];
        std::snprintf(text, sizeof text, "(bad name offset 0x%04X)", unsigned{id.number});
        run.out.left(text, width);
        return;
    }
    case ne::resource_id::integer:
        run.out.left(ne::resource_number_text(id, form, is_type), width);
        return;
    }
}

void write_resource_line(report& run, ne::resource_form form, const ne::resource_entry& r) {
    run.out.str("   ");
    write_id(run, r.type, form, true, TYPE_WIDTH);
    run.out.ch(' ');
    write_id(run, r.id, form, false, NAME_WIDTH);
    run.out.ch(' ');
    char size[32];
    // A length of 744 gives five spaces and "744 bytes", 14 characters in all. An entry without a
    // place in the file has no length to show, and "no segment" is padded to the same 14.
    if (r.placed) {
        std::snprintf(size, sizeof size, "%*lu bytes", SIZE_COLUMN_WIDTH - 6, static_cast<unsigned long>(r.length));
    } else {
        std::snprintf(size, sizeof size, "%*s", SIZE_COLUMN_WIDTH, "no segment");
    }
    run.out.str(size);
    // The first word is set off by two spaces and later ones by a comma, so a moveable,
    // discardable resource ends in "  moveable, discardable".
    const char* separator = "  ";
    for (auto [set, word] : {std::pair{r.moveable, "moveable"}, std::pair{r.preload, "preload"},
                             std::pair{r.discardable, "discardable"}}) {
        if (!set) continue;
        run.out.str(separator).str(word);
        separator = ", ";
    }
    run.out.str("\n");
}

void write_resources_section(report& run, const ne::resource_table& table) {
    run.out.str("Resources\n\n");
    // One budget serves the whole loop, so resources that overlap or repeat the same bytes cannot
    // make the run read many times the file's size. An unknown file size gives a budget of 0.
    ne::resource_content_budget budget(run.exe().file_size().value_or(0));
    for (const ne::resource_entry& r : table.resources) {
        write_resource_line(run, table.form, r);
        // The OS/2 form's types number other things; its resources keep their line.
        if (table.form == ne::resource_form::windows) write_resource_contents(run, table, r, budget);
    }
    switch (table.state) {
    case ne::resource_table_state::shift_too_large: {
        char text[96];
        std::snprintf(text, sizeof text,
                      "   Warning: Resource alignment shift %u is too large; no resources listed.\n",
                      unsigned{table.shift});
        run.out.str(text);
        break;
    }
    case ne::resource_table_state::truncated:
        run.out.str("   Warning: Resource table ends inside a record.\n");
        break;
    case ne::resource_table_state::whole:
        // "None" is kept for a table that was read whole; an empty list from a damaged table gets
        // its warning instead.
        if (table.resources.empty()) run.out.str("   None\n");
        break;
    }
    run.out.str("\n\n");
}

// A key padded with dots to the value's column, as the header information
// writes its labels; a key that reaches the column keeps one dot.
void write_label(report& run, std::string_view key) {
    // "File version" has 12 characters and gets 27 dots, which brings the value to column 39.
    // Testing after the first dot is what leaves one dot behind a key of 39 characters or more.
    // The width is that of the key as shown, which can differ from its number of bytes.
    run.out.name(key);
    std::size_t width = io::visible_size(key);
    do {
        run.out.ch('.');
    } while (++width < LABEL_WIDTH);
}

void write_version(report& run, const char* label, const std::array<std::uint16_t, 4>& v) {
    char text[64];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u\n", unsigned{v[0]}, unsigned{v[1]}, unsigned{v[2]},
                  unsigned{v[3]});
    write_label(run, label);
    run.out.str(text);
}

void write_version_information(report& run, const ne::resource_entry& resource) {
    // A version block's total length is a word, so the root never needs more.
    const std::uint32_t wanted = std::min<std::uint32_t>(resource.length, 0xFFFF);
    // The wanted size is never above held_size's default limit, so fewer bytes than wanted means
    // that the file ended first. For a stated length of 70000, 65535 bytes are wanted.
    const ne::table_bytes block = run.exe().read_block(resource.offset, held_size(run, resource.offset, wanted));
    // A failed read ends the run here, before the heading is written; a short file goes on and is
    // covered by the warnings at the end.
    run.end_unless_read(block.state, block.error);
    const ne::byte_view bytes = block.view();
    // The comparison is with the wanted size, not the stated length, so a resource longer than
    // 65535 bytes does not count as cut by the file.
    const bool cut_short = bytes.size() < wanted;
    const std::optional<ne::version_info> info = ne::decode_version_info(bytes);

    run.out.str("Version information\n\n");
    if (info) {
        // The fixed values are optional: without them the section goes straight to the strings of
        // each language.
        if (info->has_fixed_info) {
            write_version(run, "File version", info->file_version);
            write_version(run, "Product version", info->product_version);
            write_label(run, "File flags");
            run.out.str(ne::version_file_flags_words(info->file_flags, info->file_flags_mask)).str("\n");
            write_label(run, "Operating system");
            run.out.str(ne::version_os_words(info->file_os)).str("\n");
            write_label(run, "File type");
            run.out.str(ne::version_file_type_word(info->file_type)).str("\n");
            // The meaning of the subtype depends on the file type, and the line is left out when
            // the pair has no wording.
            if (const auto subtype = ne::version_file_subtype_word(info->file_type, info->file_subtype)) {
                write_label(run, "File subtype");
                run.out.str(*subtype).str("\n");
            }
        }
        for (const ne::version_language& language : info->languages) {
            run.out.name(language.key.chars()).str("\n");
            for (const ne::version_string& s : language.strings) {
                write_label(run, up_to_nul(s.key));
                run.out.name(s.value.chars()).str("\n");
            }
        }
    }
    // At most one warning is written, and the order decides which. An empty block is also shorter
    // than wanted, so it is tested first; a cut block may fail to decode because of the cut, so
    // that cause is named ahead of "Not a version resource".
    if (bytes.empty() && wanted != 0) {
        run.out.str("Warning: Version resource lies past the end of the file.\n");
    } else if (cut_short) {
        run.out.str("Warning: Version resource cut short by the end of the file.\n");
    } else if (!info) {
        run.out.str("Warning: Not a version resource.\n");
    } else if (info->damaged) {
        run.out.str("Warning: Version information damaged; the rest is not shown.\n");
    }
    run.out.str("\n");
}

}  // namespace

void list_resources(report& run) {
    const ne::resource_table& table = read_resource_table(run);
    write_resources_section(run, table);
    // In the OS/2 form the type numbers mean other things, so a number equal to RT_VERSION there
    // must not be decoded as version information.
    if (table.form != ne::resource_form::windows) return;
    auto version = std::find_if(table.resources.begin(), table.resources.end(), [](const ne::resource_entry& r) {
        return r.type.kind == ne::resource_id::integer && r.type.number == ne::RT_VERSION;
    });
    // Further version resources appear in the list above but are not decoded.
    if (version != table.resources.end()) write_version_information(run, *version);
}

}  // namespace nepeek
