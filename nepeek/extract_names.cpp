/*
 * Builds file names from resource types and ids. extracted_file_name joins a type part, '-', an id
 * part and the extension, and sends written names through file_name_part, which escapes bytes and
 * shortens long results. The functions keep no state, so the same input gives the same name in
 * every run.
 */
#include "nepeek/extract_names.h"

#include <cstdint>

namespace nepeek {

namespace {

constexpr char HEX_DIGITS[] = "0123456789ABCDEF";

// What the name keeps of a long written name, before its hash.
constexpr std::size_t KEPT_OF_LONG_NAME = NAME_PART_LIMIT - 9;

// Spelled out as ASCII ranges, so the result does not change with the locale.
bool kept_as_is(unsigned char c, bool keep_hyphen) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (keep_hyphen && c == '-');
}

// Taken over the name's original bytes, not the escaped text; the unsigned product wraps at 32
// bits.
std::uint32_t name_hash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
    return hash;
}

// The words of the standard types; none holds a '-', so TYPE ends at the
// first one.
const char* type_word(std::uint16_t type) {
    switch (type) {
    case ne::RT_CURSOR: return "cursor";
    case ne::RT_BITMAP: return "bitmap";
    case ne::RT_ICON: return "icon";
    case ne::RT_MENU: return "menu";
    case ne::RT_DIALOG: return "dialog";
    case ne::RT_STRING: return "string";
    case ne::RT_FONTDIR: return "fontdir";
    case ne::RT_FONT: return "font";
    case ne::RT_ACCELERATOR: return "accelerator";
    case ne::RT_RCDATA: return "rcdata";
    case ne::RT_MESSAGETABLE: return "messagetable";
    case ne::RT_GROUP_CURSOR: return "groupcursor";
    case ne::RT_GROUP_ICON: return "groupicon";
    case ne::RT_NAMETABLE: return "nametable";
    case ne::RT_VERSION: return "version";
    default: return nullptr;
    }
}

// A name outside the table has no bytes to write: its offset stands for it.
std::string named_part(const ne::resource_id& id, bool keep_hyphen) {
    // Cannot clash with an escaped name, where '_' is followed by an upper-case hexadecimal digit
    // and not by 'o'.
    if (id.kind == ne::resource_id::name_outside) return "_offset" + std::to_string(id.number);
    return file_name_part(id.name.chars(), keep_hyphen);
}

}  // namespace

std::string file_name_part(std::string_view name, bool keep_hyphen) {
    std::string part;
    for (unsigned char c : name) {
        if (kept_as_is(c, keep_hyphen)) {
            part += static_cast<char>(c);
        } else {
            part += '_';
            part += HEX_DIGITS[c >> 4];
            part += HEX_DIGITS[c & 0xF];
        }
    }
    if (part.size() <= NAME_PART_LIMIT) return part;
    // Keeps 71 characters, or 70 or 69 when the cut would split an escape. With '~' and 8 digits
    // the part has 78 to 80 characters.
    std::size_t kept = KEPT_OF_LONG_NAME;
    // Not inside a byte's "_XX".
    if (part[kept - 1] == '_') kept -= 1;
    else if (part[kept - 2] == '_') kept -= 2;
    part.resize(kept);
    part += '~';
    const std::uint32_t hash = name_hash(name);
    for (int shift = 28; shift >= 0; shift -= 4) part += HEX_DIGITS[(hash >> shift) & 0xF];
    return part;
}

std::string extracted_file_name(const ne::resource_id& type, const ne::resource_id& id, std::string_view extension,
                                bool standard_types) {
    std::string name;
    if (type.kind == ne::resource_id::integer) {
        const char* word = standard_types ? type_word(type.number) : nullptr;
        name = word != nullptr ? word : "type" + std::to_string(type.number);
    } else {
        name = "t-" + named_part(type, false);
    }
    name += '-';
    // The id comes last, so its hyphens can stay: type "A-B" with name "x-y" and ".bin" gives
    // "t-A_2DB-n-x-y.bin".
    name += id.kind == ne::resource_id::integer ? std::to_string(id.number) : "n-" + named_part(id, true);
    name += extension;
    return name;
}

}  // namespace nepeek
