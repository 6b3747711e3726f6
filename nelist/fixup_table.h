// The relocation lines of one code segment by location, so that the
// disassembly names the target of each instruction that holds one.
#pragma once

#include <cstdint>
#include <vector>

#include "nelist/fixups.h"

namespace io {
class text_output;
}

namespace nelist {

class listing;
struct segment_code;

class fixup_table : private fixup_receiver {
public:
    // Reads the segment's relocation records (when its flags say it has
    // any) and walks them as the relocation listing does, on a copy of the
    // stored bytes, so that every line of that listing has its place here.
    fixup_table(listing& run, const ne::segment_entry& segment, const segment_code& code);

    // For the instruction whose bytes run from `start` up to `end`: a tab
    // and the targets of the lines whose locations lie in them, separated by
    // ", " and in the order of the relocation section; nothing when there
    // are none. Instructions are asked for in increasing order.
    void write_targets(io::text_output& out, std::uint32_t start, std::uint32_t end);

private:
    void fixup(std::uint16_t location, const fixup_line& line) override;

    struct located_fixup {
        std::uint32_t order;  // the line's place in the relocation section
        std::uint16_t location;
        fixup_line line;
    };
    fixup_targets targets_;
    std::vector<located_fixup> lines_;  // by location, then order
    std::size_t next_ = 0;              // the first line not yet passed
};

}  // namespace nelist
