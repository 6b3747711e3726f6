/*
 * Decodes one resource of a Windows resource table and writes its lines under the resource's own
 * line. The type picks the path: an icon, cursor or bitmap needs only its head, a group is checked
 * against the whole table, and the other decoded types go through the writer that writer_of
 * returns. Before any bytes are read, their number is taken from a budget that the caller keeps
 * across the resources of a run.
 */
#include "nepeek/resource_contents.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "neformat/resource_content_warnings.h"
#include "nepeek/font_contents.h"
#include "nepeek/resource_bytes.h"
#include "nepeek/resource_image_contents.h"
#include "nepeek/resource_text_contents.h"

namespace nepeek {

namespace {

using content_writer = void (*)(report&, const ne::resource_entry&, ne::byte_view);

// The writer of a type read whole, or null.
content_writer writer_of(std::uint16_t type) {
    switch (type) {
    case ne::RT_STRING:
        return write_string_table;
    case ne::RT_MENU:
        return write_menu;
    case ne::RT_DIALOG:
        return write_dialog;
    case ne::RT_ACCELERATOR:
        return write_accelerators;
    case ne::RT_NAMETABLE:
        return write_name_table;
    case ne::RT_FONT:
        return write_font;
    case ne::RT_FONTDIR:
        return write_font_directory;
    default:
        return nullptr;
    }
}

void write_warning(report& run, const std::string& sentence) { run.out.str("      Warning: ").str(sentence).ch('\n'); }

// Must accept the same types that write_resource_contents has a branch for; a type refused here
// gets no lines, no warning and costs no budget.
bool decoded(std::uint16_t type) {
    return type == ne::RT_ICON || type == ne::RT_CURSOR || type == ne::RT_BITMAP || type == ne::RT_GROUP_ICON ||
           type == ne::RT_GROUP_CURSOR || writer_of(type) != nullptr;
}

// Takes what the resource's content will read from the budget; false, with
// the warning written once, when the budget cannot hold it.
bool take_from_budget(report& run, ne::resource_content_budget& budget, const ne::resource_entry& r,
                      std::uint64_t in_file, std::size_t limit) {
    // A spent budget returns here, ahead of the warning, so later resources do not repeat it.
    if (budget.spent()) return false;
    // The smallest of the three is charged: a 5000-byte resource with 1200 bytes left in the file
    // costs 1200, or the limit if that is lower.
    if (budget.take(std::min<std::uint64_t>({r.length, in_file, limit}))) return true;
    run.out.str("      Warning: The resources decoded so far have read more than the file holds; "
                "the contents of the rest are not shown.\n");
    return false;
}

bool is_image(std::uint16_t type) { return type == ne::RT_ICON || type == ne::RT_CURSOR || type == ne::RT_BITMAP; }

}  // namespace

void write_resource_contents(report& run, const ne::resource_table& table, const ne::resource_entry& r,
                             ne::resource_content_budget& budget) {
    if (r.type.kind != ne::resource_id::integer || !decoded(r.type.number)) return;
    const std::uint16_t type = r.type.number;
    const std::optional<std::uint64_t> file_length = run.exe().file_size();
    // An empty resource has nothing to lose past the end, so its offset is not held against it.
    if (r.length != 0 && file_length && r.offset >= *file_length) {
        write_warning(run, ne::RESOURCE_PAST_FILE_END);
        return;
    }
    // The comparison keeps the unsigned subtraction from wrapping; an unknown file size counts as
    // 0 bytes.
    const std::uint64_t in_file = file_length && *file_length > r.offset ? *file_length - r.offset : 0;
    const std::size_t limit = is_image(type) ? ne::IMAGE_HEAD_LIMIT : ne::RESOURCE_CONTENT_LIMIT;
    if (!take_from_budget(run, budget, r, in_file, limit)) return;
    if (is_image(type)) {
        // Being cut by the limit is normal for an image, whose pixels are not needed, so no limit
        // warning follows.
        const resource_bytes head(run, r, ne::IMAGE_HEAD_LIMIT);
        write_image(run, r, head.view());
        return;
    }
    if (type == ne::RT_GROUP_ICON || type == ne::RT_GROUP_CURSOR) {
        const resource_bytes bytes(run, r, ne::RESOURCE_CONTENT_LIMIT);
        write_image_group(run, table, r, bytes.view());
        if (bytes.cut_by_limit()) write_warning(run, ne::content_limit_warning());
        return;
    }
    const content_writer writer = writer_of(type);
    if (writer == nullptr) return;
    const resource_bytes bytes(run, r, ne::RESOURCE_CONTENT_LIMIT);
    writer(run, r, bytes.view());
    if (bytes.cut_by_limit()) write_warning(run, ne::content_limit_warning());
}

}  // namespace nepeek
