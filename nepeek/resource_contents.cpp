#include "nepeek/resource_contents.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "nepeek/font_contents.h"
#include "nepeek/resource_bytes.h"
#include "nepeek/resource_image_contents.h"
#include "nepeek/resource_text_contents.h"

namespace nepeek {

namespace {

// A resource is decoded from at most this many of its first bytes. It holds
// every group directory (6 + 65,535 x 14 bytes) and all but the largest
// fonts; a resource the limit cuts says so.
constexpr std::size_t CONTENT_LIMIT = std::size_t{1} << 20;

// An image is described by its head alone: the hotspot, the header and a
// PNG's IHDR chunk all lie in its first bytes.
constexpr std::size_t IMAGE_HEAD_LIMIT = 256;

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

void write_limit_warning(report& run) {
    char text[96];
    std::snprintf(text, sizeof text, "      Warning: Only the first %zu bytes of the resource are decoded.\n",
                  CONTENT_LIMIT);
    run.out.str(text);
}

bool decoded(std::uint16_t type) {
    return type == ne::RT_ICON || type == ne::RT_CURSOR || type == ne::RT_BITMAP || type == ne::RT_GROUP_ICON ||
           type == ne::RT_GROUP_CURSOR || writer_of(type) != nullptr;
}

// Takes what the resource's content will read from the budget; false, with
// the warning written once, when the budget cannot hold it.
bool take_from_budget(report& run, content_budget& budget, const ne::resource_entry& r, std::uint64_t in_file,
                      std::size_t limit) {
    if (budget.spent) return false;
    const std::uint64_t wanted = std::min<std::uint64_t>({r.length, in_file, limit});
    if (wanted <= budget.remaining) {
        budget.remaining -= wanted;
        return true;
    }
    budget.spent = true;
    run.out.str("      Warning: The resources decoded so far have read more than the file holds; "
                "the contents of the rest are not shown.\n");
    return false;
}

bool is_image(std::uint16_t type) { return type == ne::RT_ICON || type == ne::RT_CURSOR || type == ne::RT_BITMAP; }

}  // namespace

content_budget::content_budget(std::uint64_t file_size) : remaining(file_size + CONTENT_LIMIT) {}

void write_resource_contents(report& run, const ne::resource_table& table, const ne::resource_entry& r,
                             content_budget& budget) {
    if (r.type.kind != ne::resource_id::integer || !decoded(r.type.number)) return;
    const std::uint16_t type = r.type.number;
    const std::optional<std::uint64_t> file_length = run.exe().file_size();
    if (r.length != 0 && file_length && r.offset >= *file_length) {
        run.out.str("      Warning: Resource lies past the end of the file.\n");
        return;
    }
    const std::uint64_t in_file = file_length && *file_length > r.offset ? *file_length - r.offset : 0;
    if (!take_from_budget(run, budget, r, in_file, is_image(type) ? IMAGE_HEAD_LIMIT : CONTENT_LIMIT)) return;
    if (is_image(type)) {
        const resource_bytes head(run, r, IMAGE_HEAD_LIMIT);
        write_image(run, r, head.view());
        return;
    }
    if (type == ne::RT_GROUP_ICON || type == ne::RT_GROUP_CURSOR) {
        const resource_bytes bytes(run, r, CONTENT_LIMIT);
        write_image_group(run, table, r, bytes.view());
        if (bytes.cut_by_limit()) write_limit_warning(run);
        return;
    }
    const content_writer writer = writer_of(type);
    if (writer == nullptr) return;
    const resource_bytes bytes(run, r, CONTENT_LIMIT);
    writer(run, r, bytes.view());
    if (bytes.cut_by_limit()) write_limit_warning(run);
}

}  // namespace nepeek
