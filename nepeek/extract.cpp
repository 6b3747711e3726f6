#include "nepeek/extract.h"

namespace nepeek {

int extract_resources(report&) { return 0; }

}  // namespace nepeek
