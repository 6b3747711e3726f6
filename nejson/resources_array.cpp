// "resources": the resource table in either form; "version_info": the
// first version resource of a Windows table, decoded.
#include <algorithm>
#include <cstdio>

#include "neformat/version_info.h"
#include "nejson/flag_lists.h"
#include "nejson/object_writer.h"
#include "nejson/resource_contents.h"

namespace nejson {

namespace {

// Without a NUL, find gives npos and substr keeps the whole name; "ABC\0DE" gives "ABC".
std::string_view up_to_nul(std::string_view name) { return name.substr(0, name.find('\0')); }

// Each case writes exactly one value, which the caller's pending key needs; a kind added later
// needs its own case here.
void write_id(object_writer& w, const ne::resource_id& id) {
    switch (id.kind) {
    case ne::resource_id::integer: w.number(id.number); return;
    case ne::resource_id::named: w.bytes(up_to_nul(id.name.chars())); return;
    case ne::resource_id::name_outside: w.json().Null(); return;
    }
}

// The warning each tool writes about a table it could not decode whole.
void note_table_state(object_writer& w, const ne::resource_table& table) {
    // The longer text is 70 characters with a ten-digit shift, so it fits with its NUL.
    char note[96];
    const bool listing = w.for_nelist();
    switch (table.state) {
    case ne::resource_table_state::shift_too_large:
        std::snprintf(note, sizeof note,
                      listing ? "resource alignment shift %u is too large; no resources listed"
                              : "Resource alignment shift %u is too large; no resources listed.",
                      unsigned{table.shift});
        w.warn("resource table", note);
        break;
    case ne::resource_table_state::truncated:
        w.warn("resource table",
               listing ? "the resource table ends inside a record" : "Resource table ends inside a record.");
        break;
    case ne::resource_table_state::whole: break;
    }
}

void write_version(object_writer& w, std::string_view key, const std::array<std::uint16_t, 4>& v) {
    // Four words of at most five digits and three dots make 23 characters, which fit with the NUL.
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", unsigned{v[0]}, unsigned{v[1]}, unsigned{v[2]}, unsigned{v[3]});
    w.key(key);
    w.word(text);
}

// Writes the same keys whether or not the resource has fixed information; without it each value is
// null, so readers can rely on the keys.
void write_fixed(object_writer& w, const ne::version_info& info) {
    const bool fixed = info.has_fixed_info;
    const auto field = [&](std::string_view key, std::uint32_t value) {
        w.key(key);
        if (fixed) {
            w.number(value);
        } else {
            w.json().Null();
        }
    };
    const auto words = [&](std::string_view key, const std::optional<std::string>& text) {
        w.key(key);
        if (fixed && text) {
            w.word(*text);
        } else {
            w.json().Null();
        }
    };
    if (fixed) {
        write_version(w, "file_version", info.file_version);
        write_version(w, "product_version", info.product_version);
    } else {
        w.key("file_version");
        w.json().Null();
        w.key("product_version");
        w.json().Null();
    }
    field("file_flags_mask", info.file_flags_mask);
    field("file_flags", info.file_flags);
    words("file_flags_words", ne::version_file_flags_words(info.file_flags, info.file_flags_mask));
    field("file_os", info.file_os);
    words("file_os_words", ne::version_os_words(info.file_os));
    field("file_type", info.file_type);
    words("file_type_word", ne::version_file_type_word(info.file_type));
    field("file_subtype", info.file_subtype);
    words("file_subtype_word", ne::version_file_subtype_word(info.file_type, info.file_subtype));
}

// The block key's 8 hexadecimal digits: the language, then the code page.
std::optional<std::uint16_t> hex_word(std::string_view digits) {
    // "04E4" passes through 0, 4, 0x4E and 0x4E4, which is 1252. Exactly four digits are taken, in
    // upper or lower case, so the value cannot exceed a word; an empty or short piece gives none.
    if (digits.size() != 4) return std::nullopt;
    std::uint16_t value = 0;
    for (const char c : digits) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) return std::nullopt;
        value = static_cast<std::uint16_t>(value << 4 | digit);
    }
    return value;
}

void write_strings(object_writer& w, const ne::version_info& info) {
    w.key("strings");
    w.json().StartArray();
    for (const ne::version_language& language : info.languages) {
        const std::string_view block = language.key.chars();
        w.json().StartObject();
        w.key("block");
        w.bytes(block);
        const auto number = [&](std::string_view key, std::optional<std::uint16_t> value) {
            w.key(key);
            // The whole key must have 8 characters: a longer or shorter one gives null for both
            // numbers even where four of its characters parse.
            if (block.size() == 8 && value) {
                w.number(*value);
            } else {
                w.json().Null();
            }
        };
        number("language", hex_word(block.substr(0, 4)));
        // substr throws for a start past the end, so the start is held to the key's size.
        // "040904E4" gives language 0x0409 and code page 0x04E4; a key of two characters starts at
        // 2 and gives an empty piece.
        number("code_page", hex_word(block.substr(std::min<std::size_t>(4, block.size()), 4)));
        w.key("values");
        w.json().StartArray();
        for (const ne::version_string& s : language.strings) {
            w.json().StartObject();
            w.key("key");
            w.bytes(up_to_nul(s.key.chars()));
            w.key("value");
            w.bytes(s.value.chars());
            w.json().EndObject();
        }
        w.json().EndArray();
        w.json().EndObject();
    }
    w.json().EndArray();
}

// The report's warnings about the version resource, in its words.
void note_version(object_writer& w, std::size_t held, std::uint32_t wanted, const std::optional<ne::version_info>& info) {
    // At most one warning is given, the first that fits. The order matters: missing bytes can also
    // make decoding fail, so they are tested before the decoded result. A resource of length 0
    // passes both size tests and can only be reported as not a version resource or as damaged.
    if (held == 0 && wanted != 0) {
        w.warn("version information", "Version resource lies past the end of the file.");
    } else if (held < wanted) {
        w.warn("version information", "Version resource cut short by the end of the file.");
    } else if (!info) {
        w.warn("version information", "Not a version resource.");
    } else if (info->damaged) {
        w.warn("version information", "Version information damaged; the rest is not shown.");
    }
}

}  // namespace

void write_resources_array(object_writer& w) {
    ne::image& exe = w.exe();
    const ne::table_bytes& bytes = exe.resource_table_bytes();
    if (bytes.state == ne::table_state::read_failed) w.refuse_read_failure(bytes.error);
    w.note_if_cut(bytes, "resource table");
    const ne::resource_table& table = exe.resources();
    w.key("resources");
    w.json().StartArray();
    // One budget serves the whole loop, not one per resource, and comes from the file's size; an
    // unknown size gives a budget made from 0.
    ne::resource_content_budget budget(exe.file_size().value_or(0));
    for (const ne::resource_entry& r : table.resources) {
        w.json().StartObject();
        w.key("type");
        write_id(w, r.type);
        w.key("name");
        write_id(w, r.id);
        w.key("offset");
        w.number(r.offset);
        w.key("length");
        w.number(r.length);
        w.key("flags");
        write_flag_words(w, r.flags, RESOURCE_FLAG_WORDS, 4);
        write_resource_contents(w, table, r, budget);
        w.json().EndObject();
    }
    w.json().EndArray();
    note_table_state(w, table);
}

void write_version_info_object(object_writer& w) {
    const ne::resource_table& table = w.exe().resources();
    // The kind is tested before the number, so a type given by name never matches. The first match
    // in table order is used and later ones are ignored.
    const auto version = std::find_if(table.resources.begin(), table.resources.end(), [](const ne::resource_entry& r) {
        return r.type.kind == ne::resource_id::integer && r.type.number == ne::RT_VERSION;
    });
    w.key("version_info");
    // The key is already written, so null must follow before returning. Past this test the
    // iterator points to an entry and may be dereferenced.
    if (table.form != ne::resource_form::windows || version == table.resources.end()) {
        w.json().Null();
        return;
    }
    // A version block's total length is a word, so the root never needs more.
    const std::uint32_t wanted = std::min<std::uint32_t>(version->length, 0xFFFF);
    // The bytes held may be fewer than wanted. note_version compares them with the capped length,
    // so a resource of 0x12000 bytes, read as 0xFFFF, is not reported as cut short because of the
    // cap.
    const ne::table_bytes block = w.exe().read_block(version->offset, wanted);
    const std::optional<ne::version_info> info = ne::decode_version_info(block.held_view());
    // Noted before the null return, so that a resource that does not decode still gets its
    // warning.
    if (!w.for_nelist()) note_version(w, block.held, wanted, info);
    if (!info) {
        w.json().Null();
        return;
    }
    w.json().StartObject();
    write_fixed(w, *info);
    write_strings(w, *info);
    // Damage does not hold back the object: what was decoded is written and this flag marks it.
    w.key("damaged");
    w.json().Bool(info->damaged);
    w.json().EndObject();
}

}  // namespace nejson
