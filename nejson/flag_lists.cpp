/*
 * Names flag bits and writes a flag value as a JSON array of words. Each table row holds a mask, a
 * setting under that mask and the word for it. ne::flag_words matches a value against a table and
 * returns the words joined by ", ", and write_flag_words splits that text into items again, so no
 * word may itself contain ", ".
 */
#include "nejson/flag_lists.h"

#include <string>
#include <string_view>

#include "neformat/records.h"
#include "neformat/resource_table.h"

namespace nejson {

namespace {

// Where the mask is wider than one bit, the rows are settings of one field rather than separate
// flags: 0x0300 under the application type mask is "window_api", not the words for 0x0100 and
// 0x0200 together.
constexpr ne::flag_word MODULE_FLAGS[] = {
    {ne::NE_FLAGS_AUTODATA_MASK, 0x0001, "single_data"},
    {ne::NE_FLAGS_AUTODATA_MASK, 0x0002, "multiple_data"},
    {ne::NE_FLAGS_PER_PROCESS_INIT, ne::NE_FLAGS_PER_PROCESS_INIT, "per_process_init"},
    {0x0008, 0x0008, "protected_mode"},
    {ne::NE_FLAGS_I86, ne::NE_FLAGS_I86, "i86"},
    {ne::NE_FLAGS_I286, ne::NE_FLAGS_I286, "i286"},
    {ne::NE_FLAGS_I386, ne::NE_FLAGS_I386, "i386"},
    {ne::NE_FLAGS_FLOAT, ne::NE_FLAGS_FLOAT, "float"},
    {ne::NE_FLAGS_APP_TYPE_MASK, 0x0100, "not_window_compatible"},
    {ne::NE_FLAGS_APP_TYPE_MASK, 0x0200, "window_compatible"},
    {ne::NE_FLAGS_APP_TYPE_MASK, 0x0300, "window_api"},
    {ne::NE_FLAGS_FAPI_OR_SELF_LOADING, ne::NE_FLAGS_FAPI_OR_SELF_LOADING, "self_loading"},
    {ne::NE_FLAGS_NOT_LOADABLE, ne::NE_FLAGS_NOT_LOADABLE, "link_errors"},
    {ne::NE_FLAGS_LIBRARY, ne::NE_FLAGS_LIBRARY, "library"},
};

constexpr ne::flag_word OTHER_MODULE_FLAGS[] = {
    {0x01, 0x01, "long_file_names"},
    {0x02, 0x02, "protected_mode_2"},
    {0x04, 0x04, "proportional_fonts"},
    {0x08, 0x08, "fast_load_area"},
};

// The type field (bits 0-2) names data, and the privilege level (bits 10-11)
// its ring; a code segment at ring 0 has no word for either.
constexpr ne::flag_word SEGMENT_FLAGS[] = {
    {ne::NS_TYPE_MASK, 0x0000, ""},
    {ne::NS_TYPE_MASK, 0x0001, "data"},
    {ne::NS_TYPE_MASK, 0x0002, "type_2"},
    {ne::NS_TYPE_MASK, 0x0003, "type_3"},
    {ne::NS_TYPE_MASK, 0x0004, "type_4"},
    {ne::NS_TYPE_MASK, 0x0005, "type_5"},
    {ne::NS_TYPE_MASK, 0x0006, "type_6"},
    {ne::NS_TYPE_MASK, 0x0007, "type_7"},
    {0x0010, 0x0010, "moveable"},
    {0x0020, 0x0020, "shareable"},
    {0x0040, 0x0040, "preload"},
    {0x0080, 0x0080, "read_only"},
    {ne::NS_RELOCINFO, ne::NS_RELOCINFO, "relocations"},
    {0x0200, 0x0200, "conforming"},
    {0x0C00, 0x0000, ""},
    {0x0C00, 0x0400, "dpl_1"},
    {0x0C00, 0x0800, "dpl_2"},
    {0x0C00, 0x0C00, "dpl_3"},
    {ne::NS_DISCARDABLE, ne::NS_DISCARDABLE, "discardable"},
    {ne::NS_32BIT, ne::NS_32BIT, "use32"},
    {0x4000, 0x4000, "huge"},
};

// The discardable bit is taken from the segment constant, so a change to NS_DISCARDABLE reaches
// both tables.
constexpr ne::flag_word RESOURCE_FLAGS[] = {
    {ne::RESOURCE_MOVEABLE, ne::RESOURCE_MOVEABLE, "moveable"},
    {ne::RESOURCE_PURE, ne::RESOURCE_PURE, "pure"},
    {ne::RESOURCE_PRELOAD, ne::RESOURCE_PRELOAD, "preload"},
    {ne::NS_DISCARDABLE, ne::NS_DISCARDABLE, "discardable"},
};

}  // namespace

// The arrays are local to this file; these spans, declared extern in the header, are how other
// files reach them.
const std::span<const ne::flag_word> MODULE_FLAG_WORDS = MODULE_FLAGS;
const std::span<const ne::flag_word> OTHER_MODULE_FLAG_WORDS = OTHER_MODULE_FLAGS;
const std::span<const ne::flag_word> SEGMENT_FLAG_WORDS = SEGMENT_FLAGS;
const std::span<const ne::flag_word> RESOURCE_FLAG_WORDS = RESOURCE_FLAGS;

// Segment flags 0x0041 give "data" and "preload"; privilege level 0 has an empty name and adds no
// item. Flags without a word give an empty array.
void write_flag_words(object_writer& w, std::uint32_t flags, std::span<const ne::flag_word> table, int hex_digits) {
    // The joined words of the library's flag_words, one array item each;
    // a field's empty setting has the empty name and no item.
    const std::string words = ne::flag_words(flags, table, hex_digits);
    w.json().StartArray();
    std::string_view rest = words;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(", ");
        const std::string_view word = rest.substr(0, comma);
        if (!word.empty()) w.word(word);
        // This must come before the prefix is removed: npos + 2 wraps round to 1, and the loop
        // would go on with the last word less its first letter.
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 2);
    }
    w.json().EndArray();
}

}  // namespace nejson
