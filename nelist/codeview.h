// The "begin CodeView" section, from debug information at the end of the file.
#pragma once

namespace nelist {

class listing;

void list_codeview(listing& run);

}  // namespace nelist
