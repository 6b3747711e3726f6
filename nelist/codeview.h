// The "begin CodeView" section, from debug information at the end of the file.
#pragma once

namespace nelist {

class listing;

// Finds CodeView data through the trailer in the last 8 bytes of the file and
// lists its subsections; writes nothing at all when the file carries none.
void list_codeview(listing& run);

}  // namespace nelist
