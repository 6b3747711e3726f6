#include "nelist/codeview.h"

#include <optional>

#include "neformat/codeview.h"
#include "neformat/codeview_directory.h"
#include "neformat/codeview_subsection.h"
#include "nelist/codeview_subsection.h"
#include "nelist/listing.h"

namespace nelist {

void list_codeview(listing& run) {
    ne::file_reader& reader = run.image().reader();
    const ne::codeview_search search = ne::find_codeview(reader);
    if (search.failure) fail_codeview_read(run, *search.failure);
    if (!search.found) return;
    const ne::codeview_location& codeview = *search.found;

    run.out.str("begin CodeView\n");
    ne::cv_directory_walk walk(reader, codeview);
    while (const std::optional<ne::cv_dir_entry> entry = walk.next()) {
        list_subsection(run, ne::read_cv_subsection(reader, codeview, *entry));
    }
    if (walk.failure()) fail_codeview_read(run, *walk.failure());
    if (walk.end() == ne::cv_directory_end::inconsistent) {
        run.out.str("\t; C7 CodeView size inconsistency?\n\n");
    } else {
        // The older layout's section ends with two empty lines, NB07's with one.
        run.out.str(codeview.layout == ne::cv_layout::nb07 ? "\n" : "\n\n");
    }
}

}  // namespace nelist
