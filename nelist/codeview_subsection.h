// One subsection of CodeView data, as lines of the "begin CodeView" section:
// module records, public symbols and the p-code marker.
#pragma once

#include "neformat/codeview.h"
#include "neformat/codeview_subsection.h"
#include "nelist/listing.h"

namespace nelist {

// Writes the lines of `subsection`; a subsection whose read failed ends the
// run there, after its overflow note.
void list_subsection(listing& run, const ne::cv_subsection& subsection);

// Ends the run for a read of CodeView data that failed: with the system's
// error, or with "internal error" for a block of 64 KB or more.
[[noreturn]] void fail_codeview_read(listing& run, const ne::cv_failure& failure);

}  // namespace nelist
