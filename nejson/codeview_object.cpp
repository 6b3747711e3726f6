// "codeview": the modules and public symbols of the CodeView information,
// as the listing lists them, and the type of each public.
#include "neformat/codeview.h"
#include "neformat/codeview_directory.h"
#include "neformat/codeview_subsection.h"
#include "neformat/codeview_symbols.h"
#include "neformat/codeview_types.h"
#include "nejson/object_writer.h"

namespace nejson {

void write_codeview_object(object_writer&) {}

}  // namespace nejson
