// One subsection of CodeView data: module records, public symbols and the
// p-code marker, each written as lines of the "begin CodeView" section.
#pragma once

#include <cstddef>
#include <cstdint>

#include "neformat/byte_view.h"
#include "nelist/codeview_records.h"
#include "nelist/listing.h"

namespace nelist {

// The CodeView data of the listed file, found from the trailer.
struct codeview_data {
    listing& run;
    std::uint64_t cv_base;  // file offset of the base header

    // Reads up to `count` bytes (at most the size of `buffer`) at the absolute
    // `position` and returns a view of the bytes the file held there: fewer
    // at the end of the file, none past it. Positions are taken in 64 bits,
    // so an offset from the base never wraps around to the start of the file.
    ne::byte_view read(block& buffer, std::uint64_t position, std::size_t count) const;
};

// Lists the subsection of `entry` by its type; an entry of size 0, or of a
// type the listing does not know, writes nothing.
void list_subsection(const codeview_data& cv, const cv_dir_entry& entry);

}  // namespace nelist
