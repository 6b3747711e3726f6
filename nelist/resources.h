// -RESOURCES: after the header lines, the "begin resource" section in place
// of the listing sections, one line per resource of the resource table.
#pragma once

namespace nelist {

class listing;
struct listing_options;

// True when the run writes the resource section: -RESOURCES has no effect
// with -EXPORTS, -MAGIC or -DESCRIPTION.
bool lists_resources(const listing_options& options);

// The "begin resource" section, ended by an empty line. A damaged table is
// listed as far as it can be read, with a note on standard error.
void list_resources(listing& run);

}  // namespace nelist
