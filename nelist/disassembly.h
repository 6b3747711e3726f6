// The "begin disasm" section of -DISASSEMBLE: each code segment's bytes as
// instructions, with the entry points that start them and the targets of the
// relocation lines whose locations they hold.
#pragma once

namespace nelist {

class listing;

// Writes the section; called after the last section of the full listing.
void list_disassembly(listing& run);

}  // namespace nelist
