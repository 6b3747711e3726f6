#include "nelist/codeview.h"

#include "nelist/listing.h"

namespace nelist {

void list_codeview(listing&) {}

}  // namespace nelist
