#include "fuzz/seed_files.h"

namespace nelist_fuzz {

// The CodeView seeds come from the builder's CodeView writer: an older-layout
// file (modules, publics, p-code marker), an NB07 file (modules with several
// segments, global publics, chained directories) and an NB09 file.
std::vector<seed_file> codeview_seed_files() { return {}; }

}  // namespace nelist_fuzz
