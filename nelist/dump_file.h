// The listing of one file: header checks, header lines and the sections.
#pragma once

namespace nelist {

class listing;

// Lists `run.file_name`; ends the run itself on every failure and on the
// answers of -MAGIC and -DESCRIPTION. Returns the exit status otherwise.
int dump_file(listing& run);

}  // namespace nelist
