// "codeview": the modules and public symbols of the CodeView information,
// as the listing lists them, and the type of each public.
//
// The listing writes modules and publics in directory order, mixed; the
// object keeps them in two arrays, so the directory is walked twice, each
// walk reading one subsection at a time. The first walk finds where a read
// fails; the second stops there too, so both arrays hold what the listing
// wrote before it failed.
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "neformat/codeview.h"
#include "neformat/codeview_directory.h"
#include "neformat/codeview_subsection.h"
#include "neformat/codeview_symbols.h"
#include "neformat/codeview_type_names.h"
#include "neformat/codeview_types.h"
#include "nejson/object_writer.h"

namespace nejson {

namespace {

// The listing's words for the notes it writes in its CodeView section.
constexpr std::string_view OVERFLOW_NOTE = ">64k symbols in C7 CodeView -- overflow";
constexpr std::string_view INCONSISTENT_NOTE = "C7 CodeView size inconsistency?";
constexpr std::string_view CUT_TABLE = "CodeView information";

// Segments are signed 16-bit numbers in the listing.
std::int64_t signed_segment(std::uint16_t segment) { return static_cast<std::int16_t>(segment); }

// The data the listing reads before a subsection: where the file ends inside
// them, and whether the subsection's read failed.
bool is_cut_short(const ne::cv_subsection& subsection) {
    if (subsection.failure) return false;
    const ne::cv_block& name = subsection.name_record;
    const bool name_cut = !name.bytes.empty() && (name.held == 0 || name.held < 1u + name.bytes[0]);
    return subsection.bytes.held < subsection.bytes.bytes.size() || name_cut;
}

// How a walk of the directory ended.
struct walk_end {
    std::optional<ne::cv_failure> failure;
    bool inconsistent = false;
    std::size_t subsections = 0;  // read, the failing one included
};

// Walks the directory, handing each subsection to `each`, up to the first
// failed read or `limit` subsections; notes a file that ends inside the data.
template <typename Each>
walk_end walk_subsections(object_writer& w, const ne::codeview_location& codeview, std::size_t limit,
                          Each&& each) {
    ne::file_reader& reader = w.exe().reader();
    ne::cv_directory_walk walk(reader, codeview);
    walk_end end;
    while (end.subsections < limit) {
        const std::optional<ne::cv_dir_entry> entry = walk.next();
        if (!entry) break;
        const ne::cv_subsection subsection = ne::read_cv_subsection(reader, codeview, *entry);
        ++end.subsections;
        if (walk.cut_short() || is_cut_short(subsection)) w.note_cut(CUT_TABLE);
        each(subsection);
        if (subsection.failure) {
            end.failure = subsection.failure;
            return end;
        }
    }
    if (walk.cut_short()) w.note_cut(CUT_TABLE);
    end.failure = walk.failure();
    end.inconsistent = !end.failure && walk.end() == ne::cv_directory_end::inconsistent;
    return end;
}

void write_module(object_writer& w, std::uint16_t segment, std::uint32_t offset, std::uint32_t size,
                  std::string_view name) {
    w.json().StartObject();
    w.key("segment");
    w.json().Int64(signed_segment(segment));
    w.key("offset");
    w.number(offset);
    w.key("size");
    w.number(size);
    w.key("name");
    w.bytes(name);
    w.json().EndObject();
}

void write_modules(object_writer& w, const ne::cv_subsection& s) {
    if (s.failure) return;
    if (s.kind == ne::cv_subsection_kind::older_module) {
        if (const std::optional<ne::cv_older_module> m = ne::decode_cv_older_module(s.bytes.view())) {
            write_module(w, m->segment, m->offset, m->size, m->name);
        }
    } else if (s.kind == ne::cv_subsection_kind::module) {
        // An NB07 module: one for each segment it has code in, all with its name.
        const std::optional<ne::cv_module> m = ne::decode_cv_module(s.bytes.view(), s.name_record.view());
        if (!m) return;
        for (std::size_t i = 0; const std::optional<ne::cv_code_range> range = m->code_range(i); ++i) {
            write_module(w, range->segment, range->offset, range->size, m->name);
        }
    }
}

// What the second walk gathers besides the publics it writes.
struct publics_walk {
    std::bitset<std::numeric_limits<std::uint16_t>::max() + 1> types;
    bool pcode = false;
    bool overflow = false;
};

void write_public(object_writer& w, const ne::cv_public& symbol, bool blank, bool global) {
    w.json().StartObject();
    w.key("segment");
    w.json().Int64(signed_segment(symbol.segment));
    w.key("offset");
    w.number(symbol.offset);
    w.key("type_index");
    w.number(symbol.type_index);
    w.key("type");
    w.word(ne::cv_type_name(symbol.type_index));
    w.key("name");
    w.bytes(symbol.name);
    w.key("blank");
    w.json().Bool(blank);
    w.key("global");
    w.json().Bool(global);
    w.json().EndObject();
}

// Every global public is listed; other publics of blank names only with
// -CVBLANKS.
void write_publics(object_writer& w, ne::byte_view records, ne::cv_public_layout layout, publics_walk& seen) {
    const bool global = layout == ne::cv_public_layout::global_publics;
    ne::cv_public_walk walk(records, layout);
    while (const std::optional<ne::cv_public> symbol = walk.next()) {
        const bool blank = ne::is_blank_cv_symbol(symbol->name);
        if (blank && !global && !w.options().codeview_blanks) continue;
        seen.types.set(symbol->type_index);
        write_public(w, *symbol, blank, global);
    }
}

void write_subsection_publics(object_writer& w, const ne::cv_subsection& s, publics_walk& seen) {
    // The listing writes the overflow note before it fails on the read.
    if (s.overflow) {
        seen.overflow = true;
        if (w.for_nelist()) w.warn("codeview", std::string(OVERFLOW_NOTE));
    }
    if (s.failure) return;
    switch (s.kind) {
    case ne::cv_subsection_kind::publics:
        write_publics(w, s.bytes.view(), ne::cv_public_layout::publics, seen);
        break;
    case ne::cv_subsection_kind::global_publics:
        write_publics(w, s.bytes.view(), ne::cv_public_layout::global_publics, seen);
        break;
    case ne::cv_subsection_kind::pcode: seen.pcode = true; break;
    case ne::cv_subsection_kind::older_module:
    case ne::cv_subsection_kind::module:
    case ne::cv_subsection_kind::unread: break;
    }
}

void write_types(object_writer& w, const publics_walk& seen) {
    w.key("types");
    w.json().StartArray();
    for (std::size_t index = 0; index < seen.types.size(); ++index) {
        if (!seen.types.test(index)) continue;
        w.json().StartObject();
        w.key("type_index");
        w.number(index);
        w.key("type");
        w.word(ne::cv_type_name(static_cast<std::uint16_t>(index)));
        w.json().EndObject();
    }
    w.json().EndArray();
}

// The listing's refusal of a read of CodeView data that failed.
std::string failure_text(const object_writer& w, const ne::cv_failure& failure) {
    if (failure.what == ne::cv_failure::reason::too_large) return "internal error";
    return w.read_failure_text(failure.error);
}

}  // namespace

void write_codeview_object(object_writer& w) {
    const ne::codeview_search search = ne::find_codeview(w.exe().reader());
    if (search.failure) {
        // The report does not read CodeView data: its object goes on without.
        if (w.for_nelist()) w.refuse(1, failure_text(w, *search.failure));
        return;
    }
    if (!search.found) return;
    const ne::codeview_location& codeview = *search.found;

    w.key("codeview");
    w.json().StartObject();
    w.key("layout");
    w.word(codeview.layout == ne::cv_layout::nb07 ? "nb07" : "older");

    w.key("modules");
    w.json().StartArray();
    const walk_end end = walk_subsections(w, codeview, std::numeric_limits<std::size_t>::max(),
                                          [&w](const ne::cv_subsection& s) { write_modules(w, s); });
    w.json().EndArray();

    w.key("publics");
    w.json().StartArray();
    publics_walk seen;
    walk_subsections(w, codeview, end.subsections,
                     [&w, &seen](const ne::cv_subsection& s) { write_subsection_publics(w, s, seen); });
    w.json().EndArray();

    write_types(w, seen);
    w.key("pcode");
    w.json().Bool(seen.pcode);
    w.key("overflow");
    w.json().Bool(seen.overflow);
    w.key("consistent");
    w.json().Bool(!end.inconsistent);
    w.json().EndObject();

    // The listing's notes; the report writes none of its own on CodeView.
    if (end.inconsistent && w.for_nelist()) w.warn("codeview", std::string(INCONSISTENT_NOTE));
    if (end.failure && w.for_nelist()) w.defer_refusal(1, failure_text(w, *end.failure));
}

}  // namespace nejson
