#include "nelist/relocations.h"

#include "nelist/listing.h"

namespace nelist {

void list_relocations(listing&) {}

}  // namespace nelist
