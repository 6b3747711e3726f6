#include "nelist/codeview.h"

#include <optional>

#include "neformat/codeview.h"
#include "neformat/codeview_directory.h"
#include "neformat/codeview_subsection.h"
#include "nelist/codeview_subsection.h"
#include "nelist/cut_file_note.h"
#include "nelist/listing.h"

namespace nelist {

namespace {

// The CodeView data are found from the file's end; only the positions and
// sizes that their own directory and records give can lie past it: a
// subsection the file does not hold whole, or a module's name. The name
// record is read as a fixed window of 256 bytes; the name is its length
// byte and as many bytes as that gives.
bool is_cut_short(const ne::cv_subsection& subsection) {
    if (subsection.failure) return false;
    const ne::cv_block& name = subsection.name_record;
    const bool name_cut = !name.bytes.empty() && (name.held == 0 || name.held < 1u + name.bytes[0]);
    return subsection.bytes.held < subsection.bytes.bytes.size() || name_cut;
}

}  // namespace

void list_codeview(listing& run) {
    ne::file_reader& reader = run.image().reader();
    const ne::codeview_search search = ne::find_codeview(reader);
    if (search.failure) fail_codeview_read(run, *search.failure);
    if (!search.found) return;
    const ne::codeview_location& codeview = *search.found;

    run.out.str("begin CodeView\n");
    ne::cv_directory_walk walk(reader, codeview);
    while (const std::optional<ne::cv_dir_entry> entry = walk.next()) {
        const ne::cv_subsection subsection = ne::read_cv_subsection(reader, codeview, *entry);
        if (walk.cut_short() || is_cut_short(subsection)) note_cut(run, "CodeView information");
        list_subsection(run, subsection);
    }
    if (walk.cut_short()) note_cut(run, "CodeView information");
    if (walk.failure()) fail_codeview_read(run, *walk.failure());
    if (walk.end() == ne::cv_directory_end::inconsistent) {
        run.out.str("\t; C7 CodeView size inconsistency?\n\n");
    } else {
        // The older layout's section ends with two empty lines, NB07's with one.
        run.out.str(codeview.layout == ne::cv_layout::nb07 ? "\n" : "\n\n");
    }
}

}  // namespace nelist
