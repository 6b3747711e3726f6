/*
 * Turns one CodeView subsection, already read from the file, into tab-separated lines on the run's
 * output. list_subsection deals with overflow and read failure first, then picks a decoder by the
 * subsection's kind. Module records of both layouts end in the same line writer, and both kinds of
 * public symbols share one walk that differs only in its layout and its treatment of blank names.
 * Lines come out in the order of the records.
 */
#include "nelist/codeview_subsection.h"

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string_view>

#include "neformat/codeview_symbols.h"
#include "neformat/codeview_type_names.h"

namespace nelist {

namespace {

// Segments are printed as signed 16-bit numbers.
std::int32_t signed_segment(std::uint16_t segment) { return static_cast<std::int16_t>(segment); }

void write_module_line(io::text_output& out, std::uint16_t segment, std::uint32_t offset,
                       std::uint32_t size, std::string_view name) {
    out.ch('\t').sdec(signed_segment(segment)).ch('\t').hex(offset, 4).ch('\t').hex(size, 4);
    out.ch('\t').name(name).str(" (MODULE)\n");
}

void write_public(io::text_output& out, const ne::cv_public& symbol) {
    // The second tab after the offset stands for the size column, left empty so that names line up
    // with those of module lines.
    out.ch('\t').sdec(signed_segment(symbol.segment)).ch('\t').hex(symbol.offset, 4).str("\t\t");
    out.name(symbol.name).ch(' ').str(ne::cv_type_name(symbol.type_index)).ch('\n');
}

// An NB07 module: a line for each segment it has code in, all with its name.
void list_module(listing& run, const ne::cv_subsection& s) {
    const std::optional<ne::cv_module> module = ne::decode_cv_module(s.bytes.view(), s.name_record.view());
    if (!module) return;
    // code_range gives nothing past the last range, which ends the loop; a module without ranges
    // gets no line.
    for (std::size_t i = 0; const std::optional<ne::cv_code_range> range = module->code_range(i); ++i) {
        write_module_line(run.out, range->segment, range->offset, range->size, module->name);
    }
}

// Public names of white space are written only as their length, and only
// with -CVBLANKS; global public names are all written.
void list_publics(listing& run, ne::byte_view records, ne::cv_public_layout layout) {
    ne::cv_public_walk walk(records, layout);
    while (const std::optional<ne::cv_public> symbol = walk.next()) {
        // A name of three spaces in a publics subsection gives "[3 spaces]" with the option and no
        // line without it.
        if (layout == ne::cv_public_layout::global_publics || !ne::is_blank_cv_symbol(symbol->name)) {
            write_public(run.out, *symbol);
        } else if (run.options.cv_blanks) {
            run.out.str("\t\t\t\t[").dec(static_cast<std::uint32_t>(symbol->name.size())).str(" spaces]\n");
        }
    }
}

}  // namespace

void fail_codeview_read(listing& run, const ne::cv_failure& failure) {
    if (failure.what == ne::cv_failure::reason::too_large) run.fail(1, "internal error");
    // Later calls may have changed errno since the read, so the error kept in the failure is put
    // back before the system's error is reported.
    errno = failure.error;
    run.fail_system();
}

void list_subsection(listing& run, const ne::cv_subsection& s) {
    if (s.overflow) run.out.str("\t; >64k symbols in C7 CodeView -- overflow\n");
    // Must come before the switch: the call does not return, so no branch decodes the bytes of a
    // failed read.
    if (s.failure) fail_codeview_read(run, *s.failure);
    switch (s.kind) {
    case ne::cv_subsection_kind::older_module:
        // A record that does not decode is passed over without a line.
        if (const std::optional<ne::cv_older_module> m = ne::decode_cv_older_module(s.bytes.view())) {
            write_module_line(run.out, m->segment, m->offset, m->size, m->name);
        }
        break;
    case ne::cv_subsection_kind::module:
        list_module(run, s);
        break;
    case ne::cv_subsection_kind::publics:
        list_publics(run, s.bytes.view(), ne::cv_public_layout::publics);
        break;
    case ne::cv_subsection_kind::global_publics:
        list_publics(run, s.bytes.view(), ne::cv_public_layout::global_publics);
        break;
    case ne::cv_subsection_kind::pcode:
        run.out.str("\t; MPC -- Executable contains Pcode\n");
        break;
    case ne::cv_subsection_kind::unread:
        break;
    }
}

}  // namespace nelist
