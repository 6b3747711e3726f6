#include "nelist/segments.h"

#include "nelist/listing.h"

namespace nelist {

void list_segments(listing&) {}
bool has_null_segment(listing&) { return true; }
void load_module_refs(listing&) {}
void load_imported_names(listing&) {}
void list_module_refs(listing&) {}

}  // namespace nelist
