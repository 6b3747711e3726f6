// "segments": the segment table's rows, placed as the listing places them.
#include "nejson/flag_lists.h"
#include "nejson/object_writer.h"
#include "nejson/segment_place.h"

namespace nejson {


void write_segments_array(object_writer& w) {
    ne::image& exe = w.exe();
    const std::uint16_t align = exe.header().value.ne_align;
    // With no segments in the header there is no table to read or warn about; the array is still
    // written.
    if (exe.header().value.ne_cseg != 0) {
        const ne::table_bytes& table = exe.segment_table();
        if (table.state == ne::table_state::read_failed) w.refuse_read_failure(table.error);
        if (table.state == ne::table_state::too_large) w.refuse(1, "internal error");
        w.note_if_cut(table, "segment table");
    }
    const std::vector<ne::segment_entry>& segments = exe.segments();
    w.key("segments");
    w.json().StartArray();
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const ne::segment_entry& segment = segments[i];
        w.json().StartObject();
        w.key("number");
        w.number(i + 1);
        w.key("file_offset");
        w.number(segment_data_offset(segment, align));
        w.key("length");
        // This is the stored length, so a 64 KB segment shows as 0 here, while segment_records_at
        // counts it as 0x10000.
        w.number(segment.ns_cbseg);
        w.key("min_alloc");
        w.number(segment.ns_minalloc);
        w.key("kind");
        w.word(segment.ns_flags & ne::NS_TYPE_MASK ? "data" : "code");
        w.key("use32");
        w.json().Bool((segment.ns_flags & ne::NS_32BIT) != 0);
        w.key("flags");
        write_flag_words(w, segment.ns_flags, SEGMENT_FLAG_WORDS, 4);
        w.key("relocation_count");
        // Zero means the segment is not flagged as having relocations; null means it is, but the
        // count cannot be read. With a shift of 9, sector 2 and a stored length of 0, the count
        // word is looked for at 2 x 512 + 65536 = 66560.
        if (segment.ns_flags & ne::NS_RELOCINFO) {
            // None when the file does not hold the count word.
            const std::optional<std::uint16_t> count = ne::read_word(exe.reader(), segment_records_at(segment, align));
            if (count) {
                w.number(*count);
            } else {
                w.json().Null();
            }
        } else {
            w.number(0);
        }
        w.json().EndObject();
    }
    w.json().EndArray();
}

void write_module_references_array(object_writer& w) {
    ne::image& exe = w.exe();
    const std::uint16_t count = exe.header().value.ne_cmod;
    if (count != 0) {
        const ne::table_bytes& table = exe.module_references();
        if (table.state == ne::table_state::read_failed) w.refuse_read_failure(table.error);
        if (table.state == ne::table_state::too_large) w.refuse(1, "internal error");
        w.note_if_cut(table, "module reference table");
    }
    w.key("module_references");
    w.json().StartArray();
    // The index is a word: with a count of 65535 it wraps to 0 after the last name, and the test
    // for 0 ends a loop that would otherwise never end.
    for (std::uint16_t index = 1; index <= count && index != 0; ++index) {
        // A name that cannot be had becomes an empty string, so that the entry for index n stays
        // at position n - 1.
        w.bytes(module_name(w, index).value_or(std::string_view()));
    }
    w.json().EndArray();
}

}  // namespace nejson
