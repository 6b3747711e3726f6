/*
 * Writes the "contents" value of one resource. The integer type selects a writer and a byte limit,
 * the bytes are charged to the caller's budget and read, and the writer adds its keys to an object
 * already opened for it. Sentences gathered on the way go out as the object's last key. Each path
 * writes one value after the key, null or an object, so the surrounding JSON stays well formed. A
 * failed read is deferred instead of thrown, which lets the caller close its open arrays first.
 */
#include "nejson/resource_contents.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>

#include "nejson/resource_contents_kinds.h"

namespace nejson {

namespace {

using kind_writer = void (*)(object_writer&, const content_input&);

// The name goes out as "kind". The writer must add only key and value pairs, since the object
// around them is opened and closed by the caller.
struct content_kind {
    const char* name;
    kind_writer writer;
    std::size_t limit;  // how many of the resource's first bytes are read
};

// The kind of a Windows integer type whose contents are decoded.
std::optional<content_kind> kind_of(std::uint16_t type) {
    // The image writer decodes only a header, so icons, cursors and bitmaps are read up to the
    // head limit; the other kinds are decoded throughout.
    constexpr std::size_t whole = ne::RESOURCE_CONTENT_LIMIT;
    constexpr std::size_t head = ne::IMAGE_HEAD_LIMIT;
    switch (type) {
    case ne::RT_STRING: return content_kind{"string_table", write_string_table_contents, whole};
    case ne::RT_MENU: return content_kind{"menu", write_menu_contents, whole};
    case ne::RT_DIALOG: return content_kind{"dialog", write_dialog_contents, whole};
    case ne::RT_ACCELERATOR: return content_kind{"accelerators", write_accelerator_contents, whole};
    case ne::RT_NAMETABLE: return content_kind{"name_table", write_name_table_contents, whole};
    case ne::RT_GROUP_ICON: return content_kind{"group_icon", write_image_group_contents, whole};
    case ne::RT_GROUP_CURSOR: return content_kind{"group_cursor", write_image_group_contents, whole};
    case ne::RT_ICON: return content_kind{"icon", write_image_contents, head};
    case ne::RT_CURSOR: return content_kind{"cursor", write_image_contents, head};
    case ne::RT_BITMAP: return content_kind{"bitmap", write_image_contents, head};
    case ne::RT_FONT: return content_kind{"font", write_font_contents, whole};
    case ne::RT_FONTDIR: return content_kind{"font_directory", write_font_directory_contents, whole};
    default: return std::nullopt;
    }
}

// How many of the resource's bytes the file holds, at most `limit`.
std::size_t held_size(const ne::resource_entry& r, std::uint64_t file_size, std::size_t limit) {
    // The early return also keeps the subtraction below from wrapping. With offset 900, length 300
    // and a file of 1000 bytes, 100 bytes are held if the limit allows.
    if (r.length == 0 || r.offset >= file_size) return 0;
    return static_cast<std::size_t>(std::min<std::uint64_t>({r.length, file_size - r.offset, limit}));
}

// The message each tool ends the file with when the system fails a read.
std::string read_failure(object_writer& w, int error) {
    std::string text = std::strerror(error);
    if (w.for_nelist()) return text;
    return "Error reading .EXE file -- " + text + " \"" + std::string(w.file_name()) + "\".";
}

// The key is written even with no warnings, as an empty array.
void write_warnings(object_writer& w, const std::vector<std::string>& warnings) {
    w.key("warnings");
    w.json().StartArray();
    for (const std::string& sentence : warnings) w.bytes(sentence);
    w.json().EndArray();
}

}  // namespace

void write_resource_contents(object_writer& w, const ne::resource_table& table, const ne::resource_entry& r,
                             ne::resource_content_budget& budget) {
    w.key("contents");
    // The number is looked up only for an integer type in a Windows table; a named type or another
    // table form yields null.
    const std::optional<content_kind> kind =
        table.form == ne::resource_form::windows && r.type.kind == ne::resource_id::integer ? kind_of(r.type.number)
                                                                                              : std::nullopt;
    if (!kind) {
        w.json().Null();
        return;
    }
    const std::optional<std::uint64_t> file_size = w.exe().file_size();
    if (!file_size) {
        // errno is taken here before a later call can overwrite it, and the null completes the key
        // already written.
        w.defer_refusal(1, read_failure(w, errno));
        w.json().Null();
        return;
    }
    std::vector<std::string> warnings;
    const std::uint64_t in_file = *file_size > r.offset ? *file_size - r.offset : 0;
    const std::size_t held = held_size(r, *file_size, kind->limit);
    // A resource of length 0 is not past the end, wherever its offset points: it goes on with no
    // bytes.
    const bool past_end = r.length != 0 && r.offset >= *file_size;
    // The charge equals the bytes about to be read, and a resource past the end never reaches the
    // budget.
    const bool read = !past_end && budget.take(std::min<std::uint64_t>({r.length, in_file, kind->limit}));
    ne::table_bytes block;
    if (read) {
        block = w.exe().read_block(r.offset, held);
        // This must come before StartObject, while null can still be the value.
        if (block.state == ne::table_state::read_failed) {
            w.defer_refusal(1, read_failure(w, block.error));
            w.json().Null();
            return;
        }
    }

    w.json().StartObject();
    w.key("kind");
    w.word(kind->name);
    if (past_end) {
        warnings.emplace_back(ne::RESOURCE_PAST_FILE_END);
    } else if (!read) {
        // Said for every resource past the budget, since each object stands alone.
        warnings.emplace_back(ne::CONTENT_BUDGET_SPENT);
    } else {
        const content_input in{table, r, block.held_view(), ne::held_extent_of(r, held, file_size), warnings};
        kind->writer(w, in);
        // With a limit of 100, a length of 300 and 250 bytes in the file, 100 are held and the cut
        // is real; a length of exactly 100 is no cut. Kinds limited to their head get no warning,
        // because stopping there is expected.
        const bool cut_by_limit = held == kind->limit && std::min<std::uint64_t>(r.length, in_file) > kind->limit;
        if (cut_by_limit && kind->limit == ne::RESOURCE_CONTENT_LIMIT) warnings.push_back(ne::content_limit_warning());
    }
    // Written last, because the kind's writer may still add sentences until it returns.
    write_warnings(w, warnings);
    w.json().EndObject();
}

void content_input::warn_about(const std::optional<ne::content_warning>& warning) const {
    if (!warning) return;
    if (std::optional<std::string> sentence = ne::held_bytes_warning(*warning, extent)) warn(std::move(*sentence));
}

// Splits at each comma and space: "a, b" becomes two words and empty text an empty array. The
// words are written unescaped, so the text must be plain ASCII.
void write_word_list(object_writer& w, std::string_view joined) {
    w.json().StartArray();
    while (!joined.empty()) {
        const std::size_t comma = joined.find(", ");
        // Without a further separator the position is npos, and substr takes all that remains.
        w.word(joined.substr(0, comma));
        if (comma == std::string_view::npos) break;
        joined.remove_prefix(comma + 2);
    }
    w.json().EndArray();
}

// A present id wins even when it is 0, and the text is then ignored. Text comes from the file, so
// it goes through the escaping call.
void write_template_name(object_writer& w, std::optional<std::uint16_t> id, ne::byte_view text) {
    if (id) {
        w.number(*id);
    } else {
        w.bytes(text.chars());
    }
}

}  // namespace nejson
