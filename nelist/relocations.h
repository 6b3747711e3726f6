// The "begin reloc" section: every relocation record and chained location.
#pragma once

namespace nelist {

class listing;

void list_relocations(listing& run);

}  // namespace nelist
